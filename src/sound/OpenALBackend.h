#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sound/AudioBackend.h"

// OpenAL's own tags for ALCdevice and ALCcontext, so that users need not see its headers.
struct ALCdevice_struct;
struct ALCcontext_struct;

// The output through OpenAL Soft: one device and context, one source per player. Every
// buffer is uploaded as stereo float with the sample in both channels, and sources play with
// direct channels, so each output channel carries exactly gain x sample (a mono source would
// be panned down by 4.5 dB and pass through any HRTF or virtual surround).
//
// The loopback variant mixes only when asked (renderLoopback), for tests and WAV files.
// OpenAL's current context is process-wide: each call makes this output's context current.
class OpenALBackend final : public AudioBackend {
public:
    enum class Output { defaultDevice, loopback };

    explicit OpenALBackend(Output output);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    static std::unique_ptr<AudioBackend> defaultOutput();
    // Turns OpenAL's and ALSA's own error logging off unless the user set ALSOFT_LOGLEVEL.
    // Done once, at the latest before the first output opens; the entry point calls it
    // before other threads start, since it sets an environment variable.
    static void quietLibraries();

    bool attach(int players) override;
    bool start() override;
    void stop() override;
    bool connected() override;
    bool play(int player, Samples samples, bool cached, float gain) override;

    // Loopback only: mixes the next `frames` frames as interleaved stereo floats into `out`,
    // which holds 2 x frames values.
    void renderLoopback(float* out, int frames);
    // The AL buffer that `player` holds now, 0 for none; for tests of buffer lifetimes.
    unsigned bufferOf(int player);

private:
    struct CachedBuffer {
        Samples samples;  // keeps the key's address from being reused
        unsigned name = 0;
    };

    bool open();
    void close();
    void makeCurrent();
    unsigned upload(const std::vector<float>& samples);

    Output output;
    int playerCount = 0;
    ALCdevice_struct* device = nullptr;
    ALCcontext_struct* context = nullptr;
    bool canPause = false;
    bool canReportDisconnect = false;
    bool canUseDirectChannels = false;
    bool paused = false;
    bool closedForIdle = false;  // no pause support: idling closed the device instead
    std::vector<unsigned> sources;
    std::vector<unsigned> transientBuffers;  // per player: its meow buffer, or 0
    std::map<const std::vector<float>*, CachedBuffer> cachedBuffers;
    std::vector<float> stereo;  // upload scratch
};
