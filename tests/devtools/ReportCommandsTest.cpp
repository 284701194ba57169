/*
 * Drives the inspection commands through the command channel and checks the files they write under
 * the out folder along with the world fields they set. CounterRenderer and FakeWindows stand in
 * for the renderer counters and the window list; a test sets them up before install(), and the
 * test that swaps the renderer puts the old one back at its end. Helper methods read those files
 * back, list folders in sorted order and place items. Other tests call the report-line functions
 * directly: the state line, the perf line with its percentiles, the whole-point rounding and the
 * window lines, including under a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "devtools/ChannelFixture.h"
#include "devtools/DevReports.h"
#include "devtools/ReportCommands.h"
#include "model/CatCoats.h"
#include "model/Find.h"
#include "support/DecimalCommaLocale.h"
#include "support/OffscreenGui.h"
#include "world/WorldItem.h"
#include "GoldenText.h"

// The inspection commands on the simulated desktop: the report lines, where they are written
// and the bounds of the recording and the frame dump.

namespace {

namespace fs = std::filesystem;

// Renderer counters a test sets; the reset keeps the GPU time as the real one does.
class CounterRenderer final : public CountingRenderer {
public:
    LiveStatistics stats;
    LiveStatistics liveStatistics() const override { return stats; }
    // Only gpuMilliseconds carries over; each other counter goes back to its default. The test at
    // 438 relies on this: gpu stays 5.00ms while gpuMax falls to 0.00ms.
    void resetLiveCounters() override {
        LiveStatistics kept;
        kept.gpuMilliseconds = stats.gpuMilliseconds;
        stats = kept;
    }
};

class FakeWindows final : public ProgramWindows {
public:
    std::vector<ProgramWindow> windows;
    std::vector<ProgramWindow> list() const override { return windows; }
    // Each filter is recorded in call order, whatever the result.
    ImageRef capture(std::string_view filter) const override {
        captured.emplace_back(filter);
        auto image = std::make_shared<QImage>(30, 20, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::blue);
        // The filter "Nothing" yields no image, so the command must write no file.
        return filter == "Nothing" ? nullptr : image;
    }
    // Mutable because capture is const.
    mutable std::vector<std::string> captured;
};

class ReportCommandsTest : public ChannelFixture {
protected:
    void run(const std::string& line) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(channel->run(line));
    }

    fs::path out(const std::string& name) const { return folder() / "out" / name; }

    // Splits a file under out into its lines, without the newlines.
    std::vector<std::string> linesOf(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream in(readText(out(name)));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string state() const { return DevReports::stateLine(*world); }

    // A missing folder gives an empty list; names are sorted so the checks don't depend on
    // directory order.
    std::vector<std::string> filesIn(const fs::path& dir) const {
        std::vector<std::string> names;
        if (!fs::is_directory(dir)) return names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A resting item gets the ground as its surface and an airborne one none; the state line shows
    // these as "rest" and "air".
    void addItem(Point at, bool resting) {
        const Find find = Find::all().front();
        auto item = std::make_shared<WorldItem>(find, "🔑", at, Vec{});
        if (resting) item->surface = SurfaceRef::ground();
        else item->surface.reset();
        world->items.push_back(item);
    }
};

TEST_F(ReportCommandsTest, TheStateLineWithoutACatOrWithACatAway) {
    install();
    // With no cat, trust shows as -1.0 and the stage as "-".
    EXPECT_EQ(state(), "t=0 trust=-1.0 stage=- placed=0 tastes=0 items=0 shelf=0 away\n");

    giveCat(12.5);
    EXPECT_EQ(state(), "t=0 trust=12.5 stage=Visitor placed=0 tastes=0 items=0 shelf=0 away "
                       "mind=t0.20 h0.20 r0.30 l0.20 c0.40 a0.00 bids0 plan0\n");

    // Stored drives as they are, even out of range; trust in shortest form with a point.
    struct Row {
        double trust;
        std::string expected;
    };
    const std::vector<Row> rows{
        {40, "trust=40.0 stage=Regular"},
        {70, "trust=70.0 stage=Friend"},
        {100000, "trust=100000.0 stage=Shadow"},
        {-3, "trust=-3.0 stage=Stranger"},
    };
    // Each trust picks its stage: 40 Regular, 70 Friend, 100000 Shadow, -3 Stranger.
    for (const Row& row : rows) {
        store->mutate([&](GameState& s) { s.cat->trust = row.trust; });
        EXPECT_NE(state().find(row.expected), std::string::npos) << state();
    }
    store->mutate([](GameState& s) {
        // 1e300 checks that trust is written in full as a decimal.
        s.cat->trust = 1e300;
        Mind m;
        m.hunger = 5;
        m.unansweredBids = 3;
        s.cat->mind = m;
    });
    const std::string huge = state();
    // 301 digits and ".0": no exponent, nothing cut off.
    EXPECT_TRUE(std::regex_search(huge, std::regex(" trust=1[0-9]{300}\\.0 stage=Shadow "))) << huge;
    EXPECT_NE(huge.find(" h5.00 "), std::string::npos);
    EXPECT_NE(huge.find(" bids3 plan0\n"), std::string::npos);
}

TEST_F(ReportCommandsTest, TheStateLineOfACatOnScreenAndOfItems) {
    startWithCat(40);
    install();
    CatActor& cat = *world->actor;
    cat.run(std::make_shared<IdleB>(100, IdleB::Flavor::sit));
    // One queued behaviour shows as plan1.
    cat.plan.push_back(std::make_shared<IdleB>(5, IdleB::Flavor::sit));
    cat.motion = CatActor::Motion::grounded;
    cat.surface = SurfaceRef::window(4711);
    // Positions are cut toward zero: -3.7 gives -3 and 12.9 gives 12.
    cat.pos = {-3.7, 12.9};
    std::string line = state();
    EXPECT_NE(line.find(" motion=grounded surface=window(4711) behaviour=IdleB clip="), std::string::npos) << line;
    EXPECT_NE(line.find(" x=-3 y=12 mind="), std::string::npos) << line;
    EXPECT_NE(line.find(" plan1"), std::string::npos) << line;
    EXPECT_EQ(line.find(" away"), std::string::npos);

    cat.surface = SurfaceRef::ground();
    // -0.4 and -0.2 both print as 0, with no minus sign.
    cat.pos = {-0.4, -0.2};
    line = state();
    EXPECT_NE(line.find(" surface=ground "), std::string::npos) << line;
    EXPECT_NE(line.find(" x=0 y=0 "), std::string::npos) << line;

    world->items.clear();
    addItem({100.9, 200.2}, true);
    addItem({-0.5, 30.7}, false);
    line = state();
    EXPECT_NE(line.find(" items=2 "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" 🔑=(100,200)rest 🔑=(0,30)air\n")) << line;
}

TEST(ReportLines, WholePointsNeverConvertToAnInteger) {
    struct Row {
        double value;
        const char* text;
    };
    // 1e20 is out of range for 64-bit integers yet prints in full, and NaN prints as "nan".
    for (const Row& row : {Row{-3.7, "-3"}, Row{-0.4, "0"}, Row{0.0, "0"}, Row{612.99, "612"},
                           Row{1e20, "100000000000000000000"}, Row{std::nan(""), "nan"}})
        EXPECT_EQ(DevReports::wholePoints(row.value), row.text) << row.value;
}

TEST_F(ReportCommandsTest, ThePerfLineAndTheResetThatKeepsTheGpuTime) {
    auto counters = std::make_unique<CounterRenderer>();
    CounterRenderer* stub = counters.get();
    // The counting stub becomes the shared renderer, and the old renderer is held so it can be put
    // back at 447.
    std::unique_ptr<CatRenderer> counting = CatRenderer::install(std::move(counters));
    install();
    EXPECT_EQ(DevReports::perfLine(*world, stub->liveStatistics()),
              "longestLeg=0.000 ticks=0 p50=0.0ms p95=0.0ms p99=0.0ms max=0.0ms tickCost=0.00ms gpu=0.00ms "
              "gpuMax=0.00ms published=0 skipped=0 cats=0 busy=0\n");

    // These become 10, 20, 30 and 40 ms once sorted: p50 takes index 4 * 0.5 = 2, which is 30; p95
    // takes index 3.8, cut to 3, which is 40.
    world->tickIntervals = {0.04, 0.01, 0.03, 0.02};
    world->tickCost = 1.234;
    world->longestLeg = 0.5f;
    stub->stats.gpuMilliseconds = 5;
    stub->stats.worstGPUMilliseconds = 9.5;
    // A count above the 32-bit range must print in full.
    stub->stats.published = 5000000000ull;
    stub->stats.skipped = 2;
    run("perf p.txt");
    EXPECT_EQ(readText(out("p.txt")),
              "longestLeg=0.500 ticks=4 p50=30.0ms p95=40.0ms p99=40.0ms max=40.0ms tickCost=1.23ms gpu=5.00ms "
              "gpuMax=9.50ms published=5000000000 skipped=2 cats=0 busy=0\n");

    run("perfreset");
    run("perf p.txt");
    const std::vector<std::string> lines = linesOf("p.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "longestLeg=0.500 ticks=0 p50=0.0ms p95=0.0ms p99=0.0ms max=0.0ms tickCost=1.23ms gpu=5.00ms "
              "gpuMax=0.00ms published=0 skipped=0 cats=0 busy=0");
    // No command logged an error.
    EXPECT_EQ(log.str(), "");
    // The channel is dropped before the saved renderer is reinstalled.
    channel.reset();
    CatRenderer::install(std::move(counting));
}

TEST_F(ReportCommandsTest, TheTickIntervalsStartWithTheSecondTick) {
    install();
    // Thirty ticks of 1/30 s; the longest gap stays under 0.5 s.
    for (int i = 0; i < 30; ++i) sim.advance(1.0 / 30);
    ASSERT_FALSE(world->tickIntervals.empty());
    const double longest = *std::max_element(world->tickIntervals.begin(), world->tickIntervals.end());
    EXPECT_LT(longest, 0.5);
}

TEST(ReportLines, PercentilesTakeTheElementAtCountTimesP) {
    // An empty list gives 0.
    EXPECT_EQ(DevReports::percentile({}, 0.5), 0);
    const std::vector<double> four{10, 20, 30, 40};
    EXPECT_EQ(DevReports::percentile(four, 0.5), 30);
    EXPECT_EQ(DevReports::percentile(four, 0.99), 40);
    // At p = 1.0 the index is 4, past the end, and the last element, 40, comes back.
    EXPECT_EQ(DevReports::percentile(four, 1.0), 40);
    EXPECT_EQ(DevReports::percentile({7}, 0.95), 7);
}

TEST_F(ReportCommandsTest, ReportsAppendOrReplaceOnlyRegularFilesUnderOut) {
    auto windows = std::make_shared<FakeWindows>();
    windows->windows = {{"X11OverlayWidget", true, 25, {0, 0, 1440, 900}, true}};
    programWindows = windows;
    install();
    store->save();
    const std::string save = readText(savePath());

    // Two state commands append two lines to the same file.
    send("state s.txt\nstate s.txt\n");
    EXPECT_EQ(linesOf("s.txt").size(), 2u);

    run("windows w.txt");
    EXPECT_EQ(readText(out("w.txt")),
              "X11OverlayWidget visible=true level=25 frame=(0.0, 0.0, 1440.0, 900.0) ignoresMouse=true\n");
    windows->windows = {{"MainWindow", false, 0, {10.5, -20, 800, 600}, false},
                        {"QMenu", true, 101, {1, 2, 3, 4}, false}};
    // A windows report replaces the file: only the two new lines remain.
    run("windows w.txt");
    EXPECT_EQ(readText(out("w.txt")),
              "MainWindow visible=false level=0 frame=(10.5, -20.0, 800.0, 600.0) ignoresMouse=false\n"
              "QMenu visible=true level=101 frame=(1.0, 2.0, 3.0, 4.0) ignoresMouse=false\n");

    // A FIFO would hold the main thread until someone reads it: the append must not block.
    ASSERT_EQ(::mkfifo(out("p").c_str(), 0600), 0);
    bool done = false;
    std::thread watchdog([&] {
        // Waits at most 200 × 10 ms = 2 s for the command to finish.
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        // Unblocks a writer stuck on the FIFO, so the test fails instead of hanging.
        const int reader = ::open(out("p").c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::close(reader);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    channel->run("state p");
    done = true;
    watchdog.join();
    // Finishing within 2 s shows the command didn't block on the FIFO.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The FIFO is still a FIFO afterwards.
    EXPECT_TRUE(fs::is_fifo(out("p")));

    // A link is never appended through; "record" replaces it with a file of its own.
    fs::create_symlink("../../save.json", out("l"));
    run("state l");
    run("perf l");
    // state and perf leave the link in place and write nothing through it.
    EXPECT_TRUE(fs::is_symlink(out("l")));
    run("record l 5");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out("l"))));
    // The new file is empty, and the link's target is not touched.
    EXPECT_EQ(fs::file_size(out("l")), 0u);
    EXPECT_TRUE(world->recorder.valid());

    run("state ../save.json");
    run("windows ../save.json");
    // Paths outside out, relative or absolute, are refused.
    run("record /tmp/mewbarrow-refused.txt");
    EXPECT_FALSE(fs::exists("/tmp/mewbarrow-refused.txt"));
    // The save file keeps its exact earlier content.
    EXPECT_EQ(readText(savePath()), save);
}

TEST_F(ReportCommandsTest, WindowCapturesWithTheFilterOrNoFile) {
    auto windows = std::make_shared<FakeWindows>();
    programWindows = windows;
    install();
    run("windowsnap v.png");
    run("windowsnap n.png Nothing");
    run("windowsnap m.png Main");
    // With no filter given, the capture gets an empty filter.
    EXPECT_EQ(windows->captured, (std::vector<std::string>{"", "Nothing", "Main"}));
    EXPECT_EQ(QImage(QString::fromStdString(out("v.png").string())).size(), QSize(30, 20));
    EXPECT_FALSE(fs::exists(out("n.png")));
    EXPECT_TRUE(fs::exists(out("m.png")));
}

TEST_F(ReportCommandsTest, TheLayerCaptureIsTheScreenOverTheDarkFill) {
    install();
    run("layersnap l.png");
    const QImage picture(QString::fromStdString(out("l.png").string()));
    ASSERT_FALSE(picture.isNull());
    const Rect screen = world->overlays.front().front().screenFrame;
    // The capture is the size of the first overlay's screen frame.
    EXPECT_EQ(picture.size(), QSize(static_cast<int>(screen.w), static_cast<int>(screen.h)));
    // The corner pixel holds the dark fill.
    EXPECT_EQ(picture.pixelColor(0, 0).rgb(), QColor::fromRgbF(0.15f, 0.16f, 0.20f).rgb());
}

struct RecordRow {
    const char* line;
    // The recording length expected in seconds.
    std::optional<double> seconds;  // none: nothing is recorded
};

TEST_F(ReportCommandsTest, RecordingSecondsAreBounded) {
    install();
    // A missing, overflowing or NaN length gives 60 s, 99999 is cut to 3600 s, and -1 or 0 record
    // nothing.
    const std::vector<RecordRow> rows{
        {"record r.txt", 60},       {"record r.txt 1e400", 60}, {"record r.txt nan", 60},
        {"record r.txt 99999", 3600}, {"record r.txt 2.5", 2.5},  {"record r.txt -1", std::nullopt},
        {"record r.txt 0", std::nullopt},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.line);
        // -7 marks the field so that each row must set it again.
        world->recordUntil = -7;
        run(row.line);
        // The file exists after every row, including the rows that record nothing.
        EXPECT_TRUE(fs::is_regular_file(out("r.txt")));
        EXPECT_EQ(world->recorder.valid(), row.seconds.has_value());
        if (row.seconds) {
            // The recording ends the given number of seconds after the current world time.
            EXPECT_DOUBLE_EQ(world->recordUntil, world->time + *row.seconds);
        }
    }
}

TEST_F(ReportCommandsTest, AWalkingCatIsRecordedUntilTheTimeIsUp) {
    startWithCat(40);
    install();
    world->leaveAt.reset();
    run("record r.txt 2");
    ASSERT_TRUE(world->recorder.valid());
    const double until = world->recordUntil;
    // 40 steps of 0.1 s cover 4 s, well past the 2 s recording.
    for (int i = 0; i < 40 && world->recorder.valid(); ++i) sim.advance(0.1);
    EXPECT_FALSE(world->recorder.valid());
    EXPECT_GT(world->time, until);
    const std::vector<std::string> lines = linesOf("r.txt");
    ASSERT_GT(lines.size(), 10u);
    // Each line starts with its time, which must not pass the end time.
    for (const std::string& line : lines) EXPECT_LE(std::stod(line), until + 1e-9) << line;
    // A new recording closes the old one and starts an empty file.
    run("record r.txt 5");
    run("record q.txt 5");
    // Recording to r.txt again empties it, and starting q.txt closes r.txt, which stays empty.
    EXPECT_TRUE(linesOf("r.txt").empty());
}

struct DumpRow {
    const char* line;
    // The number of frames still to write.
    int left;   // dumpLeft once armed
    // The interval between written frames.
    int every;
    bool held;  // the folder is kept open
};

TEST_F(ReportCommandsTest, FrameDumpCountsAndIntervalsAreBounded) {
    install();
    const std::vector<DumpRow> rows{
        {"framedump d", 60, 1, true},      {"framedump d 2 3", 2, 3, true}, {"framedump d 0", 0, 1, false},
        {"framedump d 5 0", 5, 1, true},   {"framedump d -5", 0, 1, false}, {"framedump d 99999", 3600, 1, true},
        {"framedump d 3 x", 3, 1, true},   {"framedump d 1e3", 60, 1, true}, {"framedump d 4 5000", 4, 1000, true},
    };
    for (const DumpRow& row : rows) {
        SCOPED_TRACE(row.line);
        // 9 marks the counter so that each row must reset it to 0.
        world->dumpCount = 9;
        run(row.line);
        EXPECT_EQ(world->dumpLeft, row.left);
        EXPECT_EQ(world->dumpEvery, row.every);
        EXPECT_EQ(world->dumpCount, 0);
        EXPECT_EQ(world->dumpFolder.valid(), row.held);
    }

    run("framedump a/b 1");
    struct stat info {};
    ASSERT_EQ(::stat(out("a").c_str(), &info), 0);
    // Every folder made for the dump gets mode 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(out("a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder swapped for a link is refused; the dump is not armed.
    fs::create_directory(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", out("linked"));
    log.str("");
    run("framedump linked 5");
    run("framedump linked/x 5");
    EXPECT_FALSE(world->dumpFolder.valid());
    EXPECT_EQ(world->dumpLeft, 0);
    // Each of the two refused commands logs exactly one line.
    EXPECT_EQ(logLines().size(), 2u) << log.str();
    // Nothing reaches the link's target.
    EXPECT_TRUE(filesIn(root / "elsewhere").empty());
}

TEST_F(ReportCommandsTest, TheFrameDumpWritesEveryThirdImageThenStops) {
    startWithCat(40);
    // Only a cat with a coat is drawn.
    store->mutate([](GameState& s) { s.cat->dna.coat = CatCoats::all().front().coat; });
    install();
    run("framedump d 2 3");
    for (int i = 0; i < 100 && world->dumpFolder.valid(); ++i) sim.advance(1.0 / 30);
    EXPECT_FALSE(world->dumpFolder.valid());
    const std::vector<std::string> names = filesIn(out("d"));
    ASSERT_EQ(names.size(), 2u);
    // With an interval of 3 and a count of 2, frames 3 and 6 are written, then the folder closes.
    EXPECT_TRUE(std::regex_match(names[0], std::regex("00003_[a-z]+\\.png"))) << names[0];
    EXPECT_TRUE(std::regex_match(names[1], std::regex("00006_[a-z]+\\.png"))) << names[1];
    EXPECT_FALSE(QImage(QString::fromStdString(out("d/" + names[0]).string())).isNull());

    // Re-armed, the count starts again; a count of 0 writes nothing.
    run("framedump e 0");
    for (int i = 0; i < 10; ++i) sim.advance(1.0 / 30);
    EXPECT_TRUE(filesIn(out("e")).empty());
}

TEST_F(ReportCommandsTest, LinesKeepTheirPointUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << DecimalCommaLocale::missing;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // The probe shows the locale is really active before the lines are built.
    EXPECT_STREQ(probe, "1,5");
    giveCat(12.5);
    install();
    world->tickIntervals = {0.0125};
    world->tickCost = 1.5;
    const std::string stateText = state();
    // Default statistics; p50 comes from the single interval, 0.0125 s = 12.5 ms.
    const std::string perfText = DevReports::perfLine(*world, {});
    const std::string windowText = DevReports::windowLine({"X", true, 3, {0.5, 1.5, 2, 3}, false});
    // The locale is restored before the checks, so a failure still leaves it reset.
    locale.restore();
    EXPECT_NE(stateText.find(" trust=12.5 "), std::string::npos) << stateText;
    EXPECT_NE(stateText.find(" mind=t0.20 h0.20 "), std::string::npos) << stateText;
    EXPECT_NE(perfText.find(" p50=12.5ms "), std::string::npos) << perfText;
    EXPECT_NE(perfText.find(" tickCost=1.50ms "), std::string::npos) << perfText;
    EXPECT_EQ(windowText, "X visible=true level=3 frame=(0.5, 1.5, 2.0, 3.0) ignoresMouse=false\n");
}

}  // namespace
