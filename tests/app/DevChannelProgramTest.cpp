#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QColor>
#include <QImage>
#include <QString>

#include "DevCommands.h"
#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "model/Collar.h"
#include "model/GameStore.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The built program with the developer channel on, driven through its command file as a
// developer would drive it.
TEST(DevChannelProgram, CommandsSetTheCatTakeASnapshotAndQuit) {
    X11TestDisplay display;  // 1280 x 800
    ASSERT_TRUE(display.error().empty()) << display.error();
    char pattern[] = "/tmp/mewbarrow-channel-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    const fs::path folder = home / "Mewbarrow-t1";
    const fs::path refused = home / "x.png";
    const fs::path log = home / "stderr.txt";

    Program program({"--profile", "t1", "--demo", "40"}, home, display.display(), log);
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(waitForFile(folder / "instance.lock", 60s));
    // The channel polls once the world has started: seconds, and many more in a sanitized build
    // on a loaded machine.
    ASSERT_TRUE(DevCommands::write(folder, "snapshot " + refused.string() + "\ntrust 70\ncollar 2 star\n"));
    ASSERT_TRUE(DevCommands::waitUntilTaken(folder, 180s));
    EXPECT_TRUE(program.running());

    ASSERT_TRUE(DevCommands::write(folder, "snapshot\nquit\n"));
    EXPECT_TRUE(waitForFile(folder / "out" / "mewbarrow.png", 60s));
    EXPECT_EQ(program.waitExit(60s), 0);

    const QImage picture(QString::fromStdString((folder / "out" / "mewbarrow.png").string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1280, 800));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(41, 43, 56));
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_NE(readFile(log).find("Mewbarrow: snapshot not written: '" + refused.string() + "'"), std::string::npos)
        << readFile(log);

    const auto state = GameStore::decodeLeniently(readFile(folder / "save.json"), GameStore::systemNow());
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->cat);
    EXPECT_EQ(state->cat->trust, 70);
    EXPECT_EQ(state->cat->collar, (Collar{Collar::colors()[2], Collar::Charm::star}));

    std::error_code ignored;
    fs::remove_all(home, ignored);
}

}  // namespace
