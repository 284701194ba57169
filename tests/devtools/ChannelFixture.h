#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/DevCommands.h"
#include "devtools/DebugChannel.h"
#include "devtools/DebugHooks.h"
#include "devtools/ProgramWindows.h"
#include "world/WorldFixture.h"

// A started world on the simulated desktop with the developer channel on its temporary data
// folder; the hooks into the user interface record their calls and stderr goes to `log`.
class ChannelFixture : public WorldFixture {
protected:
    void TearDown() override {
        channel.reset();
        WorldFixture::TearDown();
    }

    std::filesystem::path folder() const { return root / "data"; }

    void install() {
        if (!world) makeAndStart();
        DebugHooks::enabled = true;
        DebugHooks::Hooks hooks;
        hooks.showPanel = [this] { ++panelCalls; };
        hooks.showWindow = [this](const std::string& page) { pages.push_back(page); };
        hooks.quit = [this] { ++quitCalls; };
        hooks.windows = programWindows;
        channel = DebugHooks::install(*world, folder(), std::move(hooks), log);
    }

    // The next poll, fired by the desktop's clock.
    void poll() { sim.advance(DebugChannel::pollInterval); }

    // Writes cmd.txt as a developer would and lets the channel poll once.
    void send(std::string_view text) {
        ASSERT_TRUE(DevCommands::write(folder(), text));
        poll();
    }

    bool present(const std::string& name) const {
        return std::filesystem::exists(std::filesystem::symlink_status(folder() / name));
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream in(log.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::ostringstream log;
    // The program's windows the channel is given, if any; set before install().
    std::shared_ptr<const ProgramWindows> programWindows;
    std::unique_ptr<DebugChannel> channel;
    int panelCalls = 0;
    int quitCalls = 0;
    std::vector<std::string> pages;
};
