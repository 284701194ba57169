#pragma once

#include <vector>

#include "sound/OpenALBackend.h"

// Hands the engine loopback back ends and keeps the newest, so a test can mix its output.
struct LoopbackOutput {
    OpenALBackend* newest = nullptr;
    int made = 0;

    BackendFactory factory() {
        return [this]() -> std::unique_ptr<AudioBackend> {
            auto backend = std::make_unique<OpenALBackend>(OpenALBackend::Output::loopback);
            newest = backend.get();
            ++made;
            return backend;
        };
    }

    // The next `frames` frames as interleaved stereo.
    std::vector<float> render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
        newest->renderLoopback(out.data(), frames);
        return out;
    }
};
