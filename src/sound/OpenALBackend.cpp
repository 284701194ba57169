/*
 * Drives the OpenAL output behind the audio back-end interface. attach() opens the device and
 * context and makes one source per player; play() stops a source and binds a freshly uploaded or
 * cached stereo buffer to it. stop() and start() either pause and resume the device or, where
 * pausing is unsupported, close it and reopen it through attach() with the same player count.
 * close() tears down in the order OpenAL needs: sources stopped and detached, then sources,
 * buffers and context deleted, then the device closed.
 */
#include "sound/OpenALBackend.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

#include "sound/Synth.h"

namespace {

// Swallows ALSA's printf-style error reports; installed below as ALSA's error handler so none of
// them reaches stderr.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Without a sound card OpenAL and ALSA print a block of errors at every attempt to open the
// output, and the engine retries for as long as the program runs. OpenAL reads the variable
// at its first use.
void OpenALBackend::quietLibraries() {
    // A function-local static runs the lambda only on the first call; later calls just read
    // `done`.
    static const bool done = [] {
        // When the user set ALSOFT_LOGLEVEL, neither library is touched, so their own logging
        // stays as chosen.
        if (std::getenv("ALSOFT_LOGLEVEL")) return true;
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // The ALSA library OpenAL loads is this one: the handler set here is the one it uses.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            // A missing library or symbol is not a failure: ALSA's messages are then simply left
            // on.
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(ignoreAlsaError);
        }
        return true;
    }();
    (void)done;
}

OpenALBackend::OpenALBackend(Output output) : output(output) {}

OpenALBackend::~OpenALBackend() { close(); }

std::unique_ptr<AudioBackend> OpenALBackend::defaultOutput() {
    return std::make_unique<OpenALBackend>(Output::defaultDevice);
}

// The count is stored before opening so that start() can reopen with the same pool after an idle
// close. Any partial open, such as a device without a context, is undone by close(), so a failed
// attach leaves nothing open.
bool OpenALBackend::attach(int players) {
    playerCount = players;
    if (open()) return true;
    close();
    return false;
}

bool OpenALBackend::open() {
    const bool loopback = output == Output::loopback;
    quietLibraries();
    device = loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
    if (!device) {
        // `said` is shared by every instance, so the message appears at most once per process
        // however often the engine retries; loopback failures never print it.
        static bool said = false;
        if (!loopback && !said) std::cerr << "Mewbarrow: no sound device, running silent.\n";
        said = true;
        return false;
    }

    const ALCint sampleRate = static_cast<ALCint>(Synth::sampleRate);
    std::vector<ALCint> attributes;
    if (loopback) {
        // A loopback device mixes only in the format given here: stereo 32-bit float at the
        // synth's rate, which is what renderLoopback hands out. The attribute list ends with 0.
        if (!alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return false;
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, sampleRate, 0};
    } else {
        // A real device keeps its own rate; a frequency of 0 or less is taken as an unusable
        // output.
        ALCint frequency = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
        if (frequency <= 0) return false;
    }
    canReportDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect");
    // Pausing is never used for loopback, since stop() returns before pausing there.
    canPause = !loopback && alcIsExtensionPresent(device, "ALC_SOFT_pause_device");

    context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (!context || !alcMakeContextCurrent(context)) return false;
    // upload() writes AL_FORMAT_STEREO_FLOAT32, which needs this extension; direct channels are
    // optional and only applied when present.
    if (!alIsExtensionPresent("AL_EXT_FLOAT32")) return false;
    canUseDirectChannels = alIsExtensionPresent("AL_SOFT_direct_channels");

    // Clears any earlier error so the check after alGenSources sees only this setup. AL_NONE turns
    // distance attenuation off, so with each source relative at the origin every sound plays at
    // its set gain.
    alGetError();
    alDistanceModel(AL_NONE);
    sources.assign(static_cast<std::size_t>(playerCount), 0);
    transientBuffers.assign(sources.size(), 0);
    alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
    // Emptying `sources` keeps close() from deleting names that were never made.
    if (alGetError() != AL_NO_ERROR) {
        sources.clear();
        return false;
    }
    for (ALuint source : sources) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (canUseDirectChannels) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    // Reset here because start() calls attach() again after an idle close.
    paused = false;
    closedForIdle = false;
    // An error in any per-source setting fails the whole attach.
    return alGetError() == AL_NO_ERROR;
}

void OpenALBackend::close() {
    if (context) {
        makeCurrent();
        // A buffer still attached to a source cannot be deleted: detach first.
        for (ALuint source : sources) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        // Zero entries mean a player holds no transient buffer.
        for (ALuint buffer : transientBuffers)
            if (buffer) alDeleteBuffers(1, &buffer);
        // The map is cleared with the rest below, so the next generation uploads every cached
        // sound again.
        for (auto& [key, entry] : cachedBuffers) alDeleteBuffers(1, &entry.name);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    sources.clear();
    transientBuffers.clear();
    cachedBuffers.clear();
    context = nullptr;
    // Runs also when the device opened but the context did not, as after a failed attach.
    if (device) alcCloseDevice(device);
    device = nullptr;
    paused = false;
}

void OpenALBackend::makeCurrent() {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

bool OpenALBackend::start() {
    // After an idle close the device is reopened whole, with a fresh pool and no cached buffers.
    if (closedForIdle) return attach(playerCount);
    if (!device) return false;
    if (paused) {
        // Clears any pending device error so the check reads only the resume.
        alcGetError(device);
        alcDeviceResumeSOFT(device);
        if (alcGetError(device) != ALC_NO_ERROR) return false;
        paused = false;
    }
    return true;
}

void OpenALBackend::stop() {
    if (!context) return;
    makeCurrent();
    // A paused device still reports its sources as playing, frozen mid-sound; stop them so
    // that nothing resumes from the middle.
    for (ALuint source : sources) alSourceStop(source);
    if (output == Output::loopback) return;  // a loopback device cannot be paused
    if (canPause) {
        alcDevicePauseSOFT(device);
        paused = true;
    } else {
        // Without pause support the output is closed; closedForIdle makes the next start() reopen
        // it.
        close();
        closedForIdle = true;
    }
}

bool OpenALBackend::connected() {
    if (!device) return false;
    // Without ALC_EXT_disconnect a loss cannot be seen, so an open device counts as connected.
    if (!canReportDisconnect) return true;
    // Starts at 1 so that a query that writes nothing reads as connected.
    ALCint isConnected = 1;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &isConnected);
    return isConnected != 0;
}

unsigned OpenALBackend::upload(const std::vector<float>& samples) {
    // Each mono sample goes into both channels: [a, b, c] becomes [a, a, b, b, c, c]. The scratch
    // vector is reused between uploads. A return of 0 means failure.
    stereo.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = samples[i];
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // The size is in bytes: 44,100 mono samples give 88,200 floats, or 352,800 bytes.
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, stereo.data(),
                 static_cast<ALsizei>(stereo.size() * sizeof(float)), static_cast<ALsizei>(Synth::sampleRate));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

bool OpenALBackend::play(int player, Samples samples, bool cached, float gain) {
    // An out-of-range player or a closed output plays nothing.
    if (!context || player < 0 || static_cast<std::size_t>(player) >= sources.size()) return false;
    if (!samples || samples->empty()) return false;
    makeCurrent();
    alGetError();
    const auto index = static_cast<std::size_t>(player);
    const ALuint source = sources[index];
    // The source must be stopped and its buffer detached before that buffer can be deleted; the
    // player's previous transient buffer is freed here, on its next use.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (transientBuffers[index]) {
        alDeleteBuffers(1, &transientBuffers[index]);
        transientBuffers[index] = 0;
    }

    ALuint buffer = 0;
    if (cached) {
        // Buffers belong to one device: each generation uploads a cached sound on first use.
        auto entry = cachedBuffers.find(samples.get());
        if (entry == cachedBuffers.end()) {
            buffer = upload(*samples);
            // A failed upload leaves no entry, so the next play of these samples tries again.
            if (!buffer) return false;
            cachedBuffers.emplace(samples.get(), CachedBuffer{samples, buffer});
        } else {
            buffer = entry->second.name;
        }
    } else {
        buffer = upload(*samples);
        if (!buffer) return false;
        // Kept so that it is deleted at this player's next play or at close().
        transientBuffers[index] = buffer;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, gain);
    alSourcePlay(source);
    return true;
}

void OpenALBackend::renderLoopback(float* out, int frames) {
    if (output != Output::loopback || !device || frames <= 0) return;
    alcRenderSamplesSOFT(device, out, frames);
}

unsigned OpenALBackend::bufferOf(int player) {
    if (!context || player < 0 || static_cast<std::size_t>(player) >= sources.size()) return 0;
    makeCurrent();
    ALint buffer = 0;
    alGetSourcei(sources[static_cast<std::size_t>(player)], AL_BUFFER, &buffer);
    return static_cast<unsigned>(buffer);
}
