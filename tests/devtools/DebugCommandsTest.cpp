/*
 * Feeds single lines to the developer channel's run and checks what each command changes in the
 * world, the stored cat, the settings and the data folder. The fixture adds installWithCat, which
 * starts with a cat before installing, and helpers that read the cat, its mind and the last world
 * item or drop a find. Several tests pin how numbers are read. A leading plus and exponents are
 * accepted, while NaN, infinities, overflow and unreadable words fall to a default, a clamp or no
 * change. One test saves and reloads after such lines to show the file stays readable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "devtools/ChannelFixture.h"
#include "model/Collar.h"
#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/Food.h"
#include "support/OffscreenGui.h"
#include "world/WorldItem.h"
#include "GoldenText.h"

namespace {

namespace fs = std::filesystem;

class DebugCommands : public ChannelFixture {
protected:
    void installWithCat(double trust) {
        startWithCat(trust);
        install();
        ASSERT_TRUE(channel);
    }

    void run(const std::string& line) {
        SCOPED_TRACE(line);
        // Each line must report true; quit alone returns false, and it is checked directly.
        EXPECT_TRUE(channel->run(line));
    }

    const Cat& cat() const { return *store->state().cat; }
    // A cat without a mind compares as a default Mind.
    Mind mind() const { return cat().mind.value_or(Mind()); }
    const WorldItem& lastItem() const { return *world->items.back(); }

    std::shared_ptr<WorldItem> addFind(Point at) {
        const Find find = Find::all().front();
        auto item = std::make_shared<WorldItem>(find, find.emoji, at, Vec{});
        world->items.push_back(item);
        return item;
    }
};

TEST_F(DebugCommands, FoodGoesWhereTheLineSaysOrWhereTheWorldChooses) {
    struct Case {
        std::string line;
        std::string food;
        Point at;
    };
    // Without a cat the world puts food 200 points above the middle of the first screen's floor.
    const Point chosen{720, 200};
    // An unknown food falls back to fish and a single coordinate to the chosen spot. Coordinates
    // are clamped: -1e9 gives x 40 and 1e9 gives y 835, while NaN, 1e400 and 0x10 all end at 40.
    // "treat" places fish the same way.
    const std::vector<Case> cases{
        {"food", "fish", chosen},
        {"food zzz", "fish", chosen},
        {"food fish 500 300", "fish", {500, 300}},
        {"food fish 500", "fish", chosen},
        {"food kibble 500 300", "kibble", {500, 300}},
        {"food fish +500 3e2", "fish", {500, 300}},
        {"food fish nan 300", "fish", {40, 300}},
        {"food fish 1e400 0x10", "fish", {40, 40}},
        {"food fish -1e9 1e9", "fish", {40, 835}},
        {"treat 200 250", "fish", {200, 250}},
        {"treat 200", "fish", chosen},
    };
    install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::size_t before = world->items.size();
        EXPECT_TRUE(channel->run(c.line));
        ASSERT_EQ(world->items.size(), before + 1);
        ASSERT_TRUE(lastItem().food());
        EXPECT_EQ(lastItem().food()->id, c.food);
        EXPECT_EQ(lastItem().pos, c.at);
    }
    // The fish of the first case is the first entry of Food::all().
    EXPECT_EQ(*world->items.front()->food(), Food::all().front());
}

TEST_F(DebugCommands, AToyIsTheNamedOneOrTheYarnWithItsSpeedWithinLimits) {
    struct Case {
        std::string line;
        std::string toy;
        std::optional<Point> at;
        std::optional<double> speed;
    };
    // An unknown toy falls back to the yarn but keeps the given place and speed; speeds are
    // clamped to ±10000, an infinite one becomes 0, and the velocity is along x only.
    const std::vector<Case> cases{
        {"toy", "yarn", std::nullopt, std::nullopt},
        {"toy zzz 300 400 -250", "yarn", Point{300, 400}, -250},
        {"toy tennis 300 400", "tennis", Point{300, 400}, std::nullopt},
        {"toy tennis 300 400 1e9", "tennis", Point{300, 400}, 10000},
        {"toy tennis 300 400 -1e9", "tennis", Point{300, 400}, -10000},
        {"toy tennis 300 400 inf", "tennis", Point{300, 400}, 0},
    };
    install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fewer loose toys than the world's limit, so none of them is taken back.
        world->items.clear();
        run(c.line);
        ASSERT_EQ(world->items.size(), 1u);
        ASSERT_TRUE(lastItem().toy());
        EXPECT_EQ(lastItem().toy()->id, c.toy);
        if (c.at) {
            EXPECT_EQ(lastItem().pos, *c.at);
        }
        if (c.speed) {
            EXPECT_EQ(lastItem().vel, (Vec{*c.speed, 0}));
        }
        if (c.toy == "yarn") {
            EXPECT_EQ(lastItem().emoji, "\xF0\x9F\xA7\xB6");  // a ball of yarn
        }
    }
}

TEST_F(DebugCommands, TheCollarIsSetOrRemovedOnlyWithACat) {
    install();
    // Without a cat the collar line changes nothing and no cat appears.
    run("collar 2");
    EXPECT_FALSE(store->state().cat);

    giveCat();
    const RGB third = Collar::colors()[2];
    // Index 9, -1, 2.0 or no index removes the collar, and each removal follows a "collar 2" so
    // the change is seen; a missing or unknown charm word gives the bell.
    const std::vector<std::pair<std::string, std::optional<Collar>>> cases{
        {"collar 2", Collar{third, Collar::Charm::bell}},
        {"collar 2 star", Collar{third, Collar::Charm::star}},
        {"collar 2 none", Collar{third, Collar::Charm::none}},
        {"collar 2 zzz", Collar{third, Collar::Charm::bell}},
        {"collar 7 heart", Collar{Collar::colors()[7], Collar::Charm::heart}},
        {"collar 9", std::nullopt},
        {"collar 2", Collar{third, Collar::Charm::bell}},
        {"collar -1", std::nullopt},
        {"collar 2", Collar{third, Collar::Charm::bell}},
        {"collar 2.0", std::nullopt},
        {"collar 2", Collar{third, Collar::Charm::bell}},
        {"collar", std::nullopt},
    };
    for (const auto& [line, collar] : cases) {
        run(line);
        EXPECT_EQ(cat().collar, collar) << line;
    }
}

TEST_F(DebugCommands, OverridesOfPresenceFocusAndPointer) {
    install();
    // Only the exact word "on" switches presence on; no word or "ON" switches it off.
    const std::vector<std::pair<std::string, bool>> presence{
        {"present on", true}, {"present off", false}, {"present on", true}, {"present", false}, {"present ON", false}};
    for (const auto& [line, on] : presence) {
        run(line);
        EXPECT_EQ(world->debugPresent, on) << line;
    }
    run("focus on");
    EXPECT_TRUE(world->debugFocus);
    EXPECT_TRUE(world->isFocused());
    run("focus");
    EXPECT_FALSE(world->debugFocus);

    run("mouse 100 200");
    EXPECT_EQ(world->debugMouse, (Point{100, 200}));
    run("mouse 1e300 -5");
    // A huge or negative mouse point is clamped to the world's bounds, and a single coordinate
    // clears the override.
    EXPECT_EQ(world->debugMouse, (Point{world->bounds.maxX(), world->bounds.minY()}));
    run("mouse 100");
    EXPECT_FALSE(world->debugMouse);
}

TEST_F(DebugCommands, MindSetsOneDriveToAFiniteValueAsGiven) {
    install();
    giveCat();
    run("mind hunger 0.9");
    // A cat without a mind gets the defaults and the one value.
    Mind expected;
    expected.hunger = 0.9;
    EXPECT_EQ(cat().mind, expected);

    const std::vector<std::pair<std::string, double Mind::*>> drives{
        {"tiredness", &Mind::tiredness},     {"hunger", &Mind::hunger},       {"restlessness", &Mind::restlessness},
        {"loneliness", &Mind::loneliness}, {"curiosity", &Mind::curiosity}, {"annoyance", &Mind::annoyance}};
    for (const auto& [word, field] : drives) {
        run("mind " + word + " 0.55");
        EXPECT_EQ(mind().*field, 0.55) << word;
    }
    // Values are stored as given, 5 included; a missing or infinite value stores 0.
    run("mind hunger 5");
    EXPECT_EQ(mind().hunger, 5);
    run("mind hunger");
    EXPECT_EQ(mind().hunger, 0);
    run("mind hunger 0.7");
    run("mind hunger inf");
    EXPECT_EQ(mind().hunger, 0);

    // An unknown drive, no drive or a capitalised one changes nothing.
    const Mind before = mind();
    run("mind zzz 0.5");
    run("mind");
    run("mind Hunger 0.5");
    EXPECT_EQ(mind(), before);
}

TEST_F(DebugCommands, PlacingAToyOrEndingPlacement) {
    install();
    run("placing tennis");
    ASSERT_TRUE(world->placing);
    // The live state carries the placed object's display name.
    EXPECT_EQ(store->live().placing, "Tennis ball");
    run("placing");
    EXPECT_FALSE(world->placing);
    EXPECT_FALSE(store->live().placing);

    world->beginPlacing(DeskObject::all().front());
    // An unknown word also ends a placement that was in progress.
    run("placing zzz");
    EXPECT_FALSE(world->placing);
    EXPECT_FALSE(store->live().placing);
}

TEST_F(DebugCommands, AClickPressesAndReleasesAtThePoint) {
    install();
    world->beginPlacing(*Food::byID("fish"));
    // One coordinate is not a click: the placement goes on and nothing is placed.
    run("click 100");
    EXPECT_TRUE(world->placing);
    EXPECT_TRUE(world->items.empty());

    // A full click drops the food at the point, ends placing and leaves no drag or pressed item
    // behind.
    run("click 100 200");
    EXPECT_FALSE(world->placing);
    ASSERT_EQ(world->items.size(), 1u);
    EXPECT_EQ(lastItem().pos, (Point{100, 200}));
    EXPECT_FALSE(world->dragging);
    EXPECT_FALSE(world->pressedItem);

    // A click on a find collects it.
    const auto find = addFind({600, 300});
    run("click 600 300");
    EXPECT_TRUE(find->gone);
}

TEST_F(DebugCommands, CommandsForTheCatNeedItOnScreen) {
    install();
    // Without a cat these do nothing, and arrive clears returnAt to 0.
    run("leave");
    run("bolt");
    run("stroke");
    run("use box");
    EXPECT_FALSE(world->actor);
    world->returnAt = 99;
    run("arrive");
    EXPECT_EQ(world->returnAt, 0);
    // The channel goes first, before the world it was installed on, then the world and the store.
    channel.reset();
    world.reset();
    store.reset();

    installWithCat(60);
    world->returnAt = 99;
    run("arrive");
    // With the cat already on screen, arrive leaves returnAt as it was.
    EXPECT_EQ(world->returnAt, 99);

    const std::int64_t strokes = cat().strokes;
    run("stroke");
    EXPECT_EQ(cat().strokes, strokes + 1);

    run("object box 300 300");
    // No bed has been placed, so "use bed" starts nothing; once "object box" has placed a box,
    // "use box" does.
    run("use bed");
    EXPECT_NE(world->actor->behavior->kind(), Behavior::Kind::useObject);
    run("use box");
    EXPECT_EQ(world->actor->behavior->kind(), Behavior::Kind::useObject);

    run("leave");
    ASSERT_TRUE(world->actor);
    EXPECT_EQ(world->actor->behavior->kind(), Behavior::Kind::leave);
}

TEST_F(DebugCommands, BoltScaresTheCatOff) {
    installWithCat(60);
    run("bolt");
    ASSERT_TRUE(world->actor);
    EXPECT_EQ(world->actor->behavior->kind(), Behavior::Kind::leave);
    EXPECT_EQ(world->actor->exprOverride, Expression::scared);
}

TEST_F(DebugCommands, CollectTakesTheFirstFindTheCatDoesNotCarry) {
    install();
    // Nothing to collect yet. Then the carried find is skipped and the lying one goes to the shelf
    // with count 1.
    run("collect");
    const auto carried = addFind({300, 300});
    carried->isCarried = true;
    const auto lying = addFind({500, 300});
    run("collect");
    EXPECT_FALSE(carried->gone);
    EXPECT_TRUE(lying->gone);
    EXPECT_EQ(store->state().shelf.at(Find::all().front().id), 1);
}

TEST_F(DebugCommands, TrustAndScaleAreStoredAsGivenWhenFinite) {
    install();
    run("trust 70");
    EXPECT_FALSE(store->state().cat);

    giveCat(10);
    const std::size_t journal = store->state().journal.size();
    // Trust is stored unclamped, 150 and -5 included; NaN, 1e400 and a missing value store 0.
    const std::vector<std::pair<std::string, double>> trust{
        {"trust 150", 150}, {"trust nan", 0}, {"trust 70", 70}, {"trust", 0}, {"trust -5", -5}, {"trust 1e400", 0}};
    for (const auto& [line, value] : trust) {
        run(line);
        EXPECT_EQ(cat().trust, value) << line;
    }
    // Past the trust rules: no journal line, no announcement.
    EXPECT_EQ(store->state().journal.size(), journal);

    // The scale is stored as given, 0, 1e9 and -2 included; infinity and a missing value store 1.
    const std::vector<std::pair<std::string, double>> scale{
        {"scale 0", 0}, {"scale 1e9", 1e9}, {"scale inf", 1}, {"scale 1.4", 1.4}, {"scale", 1}, {"scale -2", -2}};
    for (const auto& [line, value] : scale) {
        run(line);
        EXPECT_EQ(store->state().settings.petScale, value) << line;
    }
}

TEST_F(DebugCommands, ObjectsAreSizedThroughTheClampedScale) {
    install();
    const auto boxRadius = [&](const std::string& scale) {
        run("scale " + scale);
        run("object box 500 300");
        return lastItem().radius;
    };
    // The radius follows the scale clamped to 0.6-1.8: 0 sizes like 0.6, and 1e9 like 1.8.
    EXPECT_EQ(boxRadius("0"), boxRadius("0.6"));
    EXPECT_EQ(boxRadius("1e9"), boxRadius("1.8"));
    EXPECT_LT(boxRadius("0.6"), boxRadius("1.8"));

    const std::size_t before = world->items.size();
    // An unknown or missing object name adds nothing.
    run("object zzz 500 300");
    run("object");
    EXPECT_EQ(world->items.size(), before);
}

TEST_F(DebugCommands, NoLineCanPutANumberIntoTheSaveThatBreaksIt) {
    installWithCat(20);
    for (const char* line : {"trust nan", "trust inf", "scale inf", "scale nan", "mind hunger inf", "mind curiosity nan",
                             "food fish nan 300", "object box 1e400 300", "object post inf -inf", "toy tennis 1 1 1e999",
                             "mouse nan nan"})
        run(line);
    // At least one object line was placed despite its numbers, and every stored position must be
    // finite.
    ASSERT_FALSE(store->state().placed.empty());
    for (const PlacedObject& placed : store->state().placed) {
        EXPECT_TRUE(std::isfinite(placed.x) && std::isfinite(placed.y));
    }
    // The save must succeed and the reloaded state must match the stored one.
    store->save();
    EXPECT_FALSE(store->saveError()) << *store->saveError();
    const std::optional<GameState> loaded = GameStore::load(savePath(), wallNow());
    ASSERT_TRUE(loaded);
    // Equal as the file keeps it (dates are saved as whole seconds).
    EXPECT_EQ(loaded->toJson(), store->state().toJson());
    EXPECT_EQ(loaded->cat, store->state().cat);
    EXPECT_EQ(loaded->placed, store->state().placed);
    EXPECT_EQ(loaded->settings, store->state().settings);
}

TEST_F(DebugCommands, UnknownAndShortLinesDoNothingAndWindowReportsWithoutWindowsSaySoOnce) {
    install();
    // None of these lines writes to the log.
    for (const char* line : {"", "   ", "zzz", "CALL", "windows", "layersnap", "record", "framedump", "perf", "state",
                             "windowsnap", "click", "click 1"})
        run(line);
    EXPECT_EQ(log.str(), "");
    // With a file name but no program windows given, each report line logs once.
    for (const char* line : {"windows out.txt", "windowsnap w.png"}) {
        log.str("");
        run(line);
        EXPECT_EQ(logLines().size(), 1u) << line;
    }
    // quit returns false and calls the hook once.
    EXPECT_FALSE(channel->run("quit"));
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(DebugCommands, PanelAndWindowReachTheUserInterface) {
    install();
    run("panel");
    run("window shelf");
    run("window");
    EXPECT_EQ(panelCalls, 1);
    // "window" with no page passes an empty page.
    EXPECT_EQ(pages, (std::vector<std::string>{"shelf", ""}));
}

TEST_F(DebugCommands, ASnapshotIsWrittenOnlyUnderOut) {
    install();
    store->save();
    const std::string save = readText(savePath());
    ASSERT_FALSE(save.empty());
    // A bare snapshot goes to out/mewbarrow.png at 1440 by 900; a path with a folder gets that
    // folder made under out.
    send("snapshot\nsnapshot sub/b.png\n");
    const QImage picture(QString::fromStdString((folder() / "out" / "mewbarrow.png").string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1440, 900));
    EXPECT_TRUE(fs::is_regular_file(folder() / "out" / "sub" / "b.png"));

    // A link planted in out/ is replaced, never followed.
    fs::create_symlink("../save.json", folder() / "out" / "l.png");
    log.str("");
    // The absolute path and the one climbing out with .. are refused with one log line each, and
    // the save file stays unchanged.
    send("snapshot l.png\nsnapshot /tmp/mewbarrow-refused.png\nsnapshot ../save.json\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder() / "out" / "l.png")));
    EXPECT_FALSE(fs::exists("/tmp/mewbarrow-refused.png"));
    EXPECT_EQ(logLines().size(), 2u) << log.str();
    EXPECT_EQ(readText(savePath()), save);
}

}  // namespace
