/*
 * Tests the two developer recordings the actor writes: a motion trace of one space-separated line
 * per tick, sent to a file descriptor set on the world, and a frame dump of numbered PNGs written
 * into a directory descriptor. The fixture opens a truncated trace file, ticks once, detaches the
 * recorder, then splits the single line into fields; several fields are further split on commas. A
 * helper builds a decimal-comma locale so one test can check that numbers keep their point. A last
 * test round-trips the dump's own PNG encoder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>

#include "ActorFixture.h"
#include "behaviour/TravelBehaviors.h"
#include "model/CatCoats.h"
#include "motion/CatRig.h"
#include "support/OffscreenGui.h"

// The developer recordings the actor writes: the motion trace and the frame dump.

namespace {

// Pieces between each `by`; getline drops a trailing empty piece, so "a,b," gives two parts and
// empty text gives none.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// A file that cannot be opened reads as no lines.
std::vector<std::string> lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class Recording : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
        // Gives every test in this fixture the same coat, the first one listed.
        store->mutate([](GameState& s) { s.cat->dna.coat = CatCoats::all().front().coat; });
    }

    void TearDown() override {
        // Puts the locale back to "C" so a decimal-comma locale set by useDecimalComma cannot
        // reach later tests.
        std::setlocale(LC_ALL, "C");
        ActorFixture::TearDown();
    }

    std::filesystem::path record() {
        const std::filesystem::path path = root / "trace.txt";
        // O_TRUNC starts each recording empty; recordUntil of 1e9 lies far past any world time
        // here, so the recorder stays open for the tick.
        world->recorder = FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        world->recordUntil = 1e9;
        return path;
    }

    // The fields of the one line a tick of `cat` writes.
    std::vector<std::string> traceOneTick(CatActor& cat) {
        const std::filesystem::path path = record();
        tick(cat);
        // Detaches the recorder before the file is read back.
        world->recorder = FileDescriptor();
        const std::vector<std::string> written = lines(path);
        EXPECT_EQ(written.size(), 1u);
        // A wrong line count is recorded as a failure, but the first line is still split; with no
        // line an empty list comes back, so callers' size assertions fail instead of indexing past
        // the end.
        return written.empty() ? std::vector<std::string>{} : split(written[0], ' ');
    }

    // Under a locale with a decimal comma, made from the system's locale sources into the test's
    // own folder. False when the machine cannot make one.
    bool useDecimalComma() {
        const std::filesystem::path dir = root / "locales";
        std::filesystem::create_directories(dir);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        // LOCPATH only has to hold while setlocale loads the locale, so it is unset right after.
        setenv("LOCPATH", dir.c_str(), 1);
        const bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        unsetenv("LOCPATH");
        return ok;
    }
};

TEST_F(Recording, ATraceLineHasSixteenFieldsWithTheBodyPointsInOrder) {
    // A tab and a newline in the name; the expected field shows the space, tab and newline each
    // become an underscore, keeping the record one line with no extra fields.
    store->mutate([](GameState& s) { s.cat->name = "Sir Pounce\tthe\nThird"; });
    auto cat = spawn({700.25, 0});
    cat->run(std::make_shared<IdleB>(10, IdleB::Flavor::sit));
    const std::vector<std::string> f = traceOneTick(*cat);
    ASSERT_EQ(f.size(), 16u);
    EXPECT_EQ(f[0], "0.0000");
    EXPECT_EQ(f[1], "Sir_Pounce_the_Third");
    EXPECT_EQ(f[2], "sit");
    EXPECT_EQ(f[3], "grounded");
    EXPECT_EQ(f[4], "IdleB");
    const std::vector<std::string> state = split(f[5], ',');
    ASSERT_EQ(state.size(), 6u);
    EXPECT_EQ(state[0], "700.25");
    EXPECT_EQ(state[1], "0.00");
    EXPECT_EQ(state[2], "1.0");
    // 0.017 is the tick of 1/60 s rounded to three decimals.
    EXPECT_EQ(state[5], "0.017");

    // Pelvis, chest, head centre, tail tip, then left fore, right fore, left hind, right hind.
    const CatSkeleton k = CatRig::solve(cat->anim.pose, cat->anim.yaw, 0, CatActor::buildOf(cat->cat()));
    const glm::vec3 points[] = {k.pelvis, k.chest, k.headCenter, k.tailTip, k.feet[0], k.feet[1], k.feet[2], k.feet[3]};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> xy = split(f[6 + i], ',');
        ASSERT_EQ(xy.size(), 2u);
        EXPECT_NEAR(std::stod(xy[0]), 700.25 + points[i].x * 108, 0.051);
        EXPECT_NEAR(std::stod(xy[1]), points[i].y * 108, 0.051);
    }
    const std::vector<std::string> feet = split(f[14], ',');
    ASSERT_EQ(feet.size(), 4u);
    // Foot heights are written with two decimals, hence the 0.0051 tolerance.
    EXPECT_NEAR(std::stod(feet[0]), cat->anim.pose.lf.foot.y, 0.0051);
    EXPECT_EQ(f[15], std::to_string(cat->catSlot.generation));

    // Without a name; the behaviour is whatever the brain chose, or none.
    store->mutate([](GameState& s) { s.cat->name.reset(); });
    auto plain = spawn({500, 0});
    const std::vector<std::string> g = traceOneTick(*plain);
    ASSERT_EQ(g.size(), 16u);
    EXPECT_EQ(g[1], "unnamed");
    // "-" stands in for the behaviour field when no behaviour runs.
    EXPECT_EQ(g[4], plain->behavior ? plain->behavior->typeName() : std::string_view("-"));
}

TEST_F(Recording, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    if (!useDecimalComma()) GTEST_SKIP() << "no de_DE locale can be made here";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    // Proves the comma locale is active, so the checks below really test the trace's formatting.
    ASSERT_STREQ(buffer, "1,5");  // the locale is really in force
    auto cat = spawn({700.25, 0});
    const std::vector<std::string> f = traceOneTick(*cat);
    ASSERT_EQ(f.size(), 16u);
    // Had the locale's comma been written, these comma-split fields would break into more pieces
    // than 6, 2 and 4.
    EXPECT_EQ(split(f[5], ',').size(), 6u);
    EXPECT_EQ(split(f[5], ',')[0], "700.25");
    for (int i = 6; i < 14; ++i) EXPECT_EQ(split(f[i], ',').size(), 2u);
    EXPECT_EQ(split(f[14], ',').size(), 4u);
}

TEST_F(Recording, TheRecorderClosesOnceTheTimeIsUp) {
    auto cat = spawn({700, 0});
    const std::filesystem::path path = record();
    // Below the world time of 0, so the first tick closes the recorder before writing anything.
    world->recordUntil = -1;  // world time is 0
    tick(*cat);
    EXPECT_FALSE(world->recorder.valid());
    EXPECT_TRUE(lines(path).empty());
}

struct DumpRow {
    const char* name;
    int every;
    int left;
    std::vector<std::string> files;
};

TEST_F(Recording, TheFrameDumpWritesEveryNthPickedUpImageThenStops) {
    const DumpRow rows[] = {
        {"every third, two of them", 3, 2, {"00003_sit.png", "00006_sit.png"}},
        // An interval of 0 would divide by zero: it writes every image.
        {"every 0th", 0, 2, {"00001_sit.png", "00002_sit.png"}},
    };
    for (const DumpRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path folder = root / "dump" / row.name;
        std::filesystem::create_directories(folder);
        // Each row gets its own folder and a count reset to 0, so file numbering starts again.
        world->dumpFolder = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        world->dumpEvery = row.every;
        world->dumpLeft = row.left;
        world->dumpCount = 0;
        auto cat = spawn({700, 0});
        cat->run(std::make_shared<IdleB>(100, IdleB::Flavor::sit));
        std::vector<Sprite> sprites;
        // Images are picked up by appendSprites after each tick; the loop stops once the dump
        // closes itself after `left` images.
        for (int i = 0; i < 200 && world->dumpFolder.valid(); ++i) {
            tick(*cat);
            sprites.clear();
            cat->appendSprites(sprites);
        }
        EXPECT_FALSE(world->dumpFolder.valid());
        EXPECT_EQ(world->dumpLeft, 0);
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path().filename());
        // Directory order is unspecified, so names are sorted before comparing.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, row.files);
        for (const std::string& name : written) {
            QImage png(QString::fromStdString((folder / name).string()));
            EXPECT_FALSE(png.isNull());
        }
    }
}

} // namespace

namespace {

// The dump's own PNG encoder: the file reads back as the same pixels, alpha included.
TEST(DumpPng, ReadsBackAsTheSamePixels) {
    // Odd sizes and alpha that varies per pixel, zero included; both sides are converted to
    // RGBA8888 before comparing, so the check is on colour and alpha rather than on storage
    // format.
    QImage image(37, 23, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 7 % 256, y * 11 % 256, (x * y) % 256, (x * 13 + y * 3) % 256));
    const QByteArray png = CatActor::dumpPng(image);
    ASSERT_FALSE(png.isEmpty());
    const QImage back = QImage::fromData(png, "PNG");
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGBA8888), image.convertToFormat(QImage::Format_RGBA8888));
    // A null image encodes to no bytes.
    EXPECT_TRUE(CatActor::dumpPng(QImage()).isEmpty());
}

} // namespace
