#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/AudioBackend.h"

// A scripted output for the engine's state machine. Every back end it makes writes to one
// shared log, which outlives them, so a test sees calls across rebuilds.
struct FakeOutput {
    struct Call {
        std::string what;  // "attach", "start", "stop", "play", "destroy"
        int generation = 0;
        int player = -1;
        const std::vector<float>* samples = nullptr;
        bool cached = false;
        float gain = 0;
    };

    std::vector<Call> calls;
    int made = 0;  // back ends made so far; the newest is generation `made`
    int alive = 0;
    bool failAttach = false;
    bool failStart = false;
    bool failPlay = false;  // every buffer fails to upload
    int lostGeneration = 0;  // the back end whose device has gone away
    int connectedQueries = 0;

    std::vector<Call> callsOf(const std::string& what) const {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.what == what) found.push_back(call);
        return found;
    }
    std::vector<int> playersPlayed() const {
        std::vector<int> players;
        for (const Call& call : callsOf("play")) players.push_back(call.player);
        return players;
    }
    BackendFactory factory();
};

class FakeBackend final : public AudioBackend {
public:
    FakeBackend(FakeOutput& output, int generation) : output(output), generation(generation) { ++output.alive; }
    ~FakeBackend() override {
        --output.alive;
        log("destroy");
    }

    bool attach(int players) override {
        log("attach", players);
        return !output.failAttach;
    }
    bool start() override {
        log("start");
        return !output.failStart;
    }
    void stop() override { log("stop"); }
    bool connected() override {
        ++output.connectedQueries;
        return generation != output.lostGeneration;
    }
    bool play(int player, Samples samples, bool cached, float gain) override {
        output.calls.push_back({"play", generation, player, samples.get(), cached, gain});
        return !output.failPlay;
    }

private:
    void log(const char* what, int player = -1) { output.calls.push_back({what, generation, player}); }

    FakeOutput& output;
    int generation;
};

inline BackendFactory FakeOutput::factory() {
    return [this]() -> std::unique_ptr<AudioBackend> { return std::make_unique<FakeBackend>(*this, ++made); };
}
