#include <gtest/gtest.h>

#include "support/OffscreenGui.h"
#include "world/WorldFixture.h"

class WorldSound : public WorldFixture {};

// The sound switch and volume follow the settings whenever the world applies them, not only at
// start.
TEST_F(WorldSound, SettingsReachTheEngineWheneverApplied) {
    makeAndStart();
    EXPECT_TRUE(Sound::shared().enabled);
    EXPECT_FLOAT_EQ(Sound::shared().volume, static_cast<float>(store->state().settings.volume));

    store->mutate([](GameState& s) {
        s.settings.soundOn = false;
        s.settings.volume = 0.3;
    });
    world->applySettings();
    EXPECT_FALSE(Sound::shared().enabled);
    EXPECT_FLOAT_EQ(Sound::shared().volume, 0.3f);

    store->mutate([](GameState& s) {
        s.settings.soundOn = true;
        s.settings.volume = 1;
    });
    world->applySettings();
    EXPECT_TRUE(Sound::shared().enabled);
    EXPECT_FLOAT_EQ(Sound::shared().volume, 1.0f);
}
