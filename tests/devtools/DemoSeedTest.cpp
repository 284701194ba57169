// Demo seeding on a store in a temporary folder.

#include "devtools/DemoSeed.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "model/GameStore.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own mkdtemp folder, and XDG_DATA_HOME points under it for the test's length;
// TearDown puts the variable back exactly as it was, restoring the saved value or unsetting it
// when there was none.
class DemoSeedTest : public ::testing::Test {
protected:
    // The store makes its data folder: here, never in the user's own.
    void SetUp() override {
        // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/mewbarrow-demo-XXXXXX";
        folder = mkdtemp(pattern);
        if (const char* v = std::getenv("XDG_DATA_HOME")) savedDataHome = v;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    }
    void TearDown() override {
        if (savedDataHome)
            setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // Takes every save made through fresh() with it, along with the redirected data folder.
        fs::remove_all(folder);
    }

    // A store on a fresh save in its own folder.
    GameStore fresh(const std::string& name) {
        fs::create_directories(folder / name);
        // Each name gets its own folder, so two stores made here never share a save file.
        return GameStore(folder / name / "save.json");
    }

    fs::path folder;
    std::optional<std::string> savedDataHome;
};

TEST_F(DemoSeedTest, WithoutATrustOnlyMutes) {
    GameStore store = fresh("a");
    // Confirms a fresh save starts with sound on, so the false seen after seeding comes from the
    // seed itself.
    ASSERT_TRUE(store.state().settings.soundOn);
    DemoSeed::seed(store, std::nullopt);
    EXPECT_FALSE(store.state().settings.soundOn);
    EXPECT_FALSE(store.state().cat);
}

TEST_F(DemoSeedTest, SeedsTheSameTeenCatOnAFreshSave) {
    GameStore a = fresh("a");
    GameStore b = fresh("b");
    int notified = 0;
    // Counts notifications to show that one seed call notifies subscribers once, not once per
    // field it sets; only store a is subscribed.
    a.subscribe([&] { ++notified; });
    DemoSeed::seed(a, 40.0);
    DemoSeed::seed(b, 40.0);
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(a.state().cat);
    const Cat& cat = *a.state().cat;
    EXPECT_FALSE(a.state().settings.soundOn);
    EXPECT_EQ(cat.stage, LifeStage::teen);
    EXPECT_EQ(cat.trust, 40.0);
    EXPECT_FALSE(cat.name);
    EXPECT_FALSE(cat.collar);
    EXPECT_FALSE(cat.strayCoat);
    EXPECT_FALSE(cat.mind);
    EXPECT_EQ(cat.strokes + cat.treats + cat.plays, 0);
    ASSERT_TRUE(b.state().cat);
    // Two separate saves get equal dna but distinct ids: the seeded look is fixed while each cat
    // stays its own.
    EXPECT_EQ(cat.dna, b.state().cat->dna);
    EXPECT_NE(cat.id, b.state().cat->id);

    // Kept exactly, beyond the usual range too; and it saves.
    GameStore c = fresh("c");
    DemoSeed::seed(c, 150.0);
    EXPECT_EQ(c.state().cat->trust, 150.0);
    c.save();
    // A second store on the same path reads the written file, so 150 has to survive the save and
    // load unclamped.
    const GameStore reloaded(folder / "c" / "save.json");
    ASSERT_TRUE(reloaded.state().cat);
    EXPECT_EQ(reloaded.state().cat->trust, 150.0);
}

TEST_F(DemoSeedTest, AnExistingCatKeepsItsTrust) {
    GameStore store = fresh("a");
    DemoSeed::seed(store, 12.0);
    // Copied before the second seed; the whole Cat must then compare equal, so seeding 40 over a
    // cat with trust 12 changes nothing on it, while sound, switched back on at 92, is still
    // turned off.
    const Cat before = *store.state().cat;
    store.mutate([](GameState& s) { s.settings.soundOn = true; });
    DemoSeed::seed(store, 40.0);
    EXPECT_FALSE(store.state().settings.soundOn);
    EXPECT_EQ(*store.state().cat, before);
}

}  // namespace
