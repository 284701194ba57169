#pragma once

#include <functional>
#include <memory>
#include <vector>

// One generation of the audio output: a device with a fixed pool of players. Made by the
// engine when it first needs output and thrown away whole at a rebuild; its destructor stops
// and frees everything and closes the device. Main thread only.
class AudioBackend {
public:
    using Samples = std::shared_ptr<const std::vector<float>>;

    virtual ~AudioBackend() = default;

    // Opens the output and makes `players` players; false when there is no usable output.
    virtual bool attach(int players) = 0;
    // Runs the output (again, after stop()); false when it cannot run.
    virtual bool start() = 0;
    // Stops every player and lets the output sleep; the players stay attached.
    virtual void stop() = 0;
    // False once the output device has gone away (unplugged, server gone).
    virtual bool connected() = 0;
    // Cuts whatever `player` is playing and plays `samples` (mono, 44,100 Hz) at `gain` (0...1).
    // Cached samples are uploaded once per generation and kept; others are freed when the
    // player is next used. False when nothing plays: a buffer that failed to upload is not
    // kept, so the next play of the same samples uploads again.
    virtual bool play(int player, Samples samples, bool cached, float gain) = 0;
};

using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
