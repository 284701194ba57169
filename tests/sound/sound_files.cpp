// Writes every sound of the cat as a WAV file, mixed by the real engine on OpenAL's loopback
// device at the default volume: sound_files <output folder>.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/StableHash.h"
#include "sound/LoopbackOutput.h"
#include "sound/Sound.h"
#include "sound/SoundFiles.h"
#include "sound/Synth.h"
#include "sound/WavFile.h"

namespace {

std::size_t framesOf(const SoundFile& file) {
    switch (file.kind) {
    case SoundFile::Kind::effect: return Synth::render(file.effect, 1.0).size();
    case SoundFile::Kind::meow:
        return Synth::meow(stableHash(file.text, 0), file.voice, Synth::isShortText(file.text)).size();
    case SoundFile::Kind::purr: return Synth::purr().size();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Only the loopback device is used; keep OpenAL from probing the machine's sound server.
    setenv("ALSOFT_DRIVERS", "null", 1);

    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "sound_files: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    LoopbackOutput output;
    double now = 1000.0;
    SharedSoundOverride scope(std::make_unique<Sound>(output.factory(), [&] { return now; }));
    Sound& sound = Sound::shared();

    for (const SoundFile& file : soundFiles()) {
        bool played = false;
        switch (file.kind) {
        case SoundFile::Kind::effect: played = sound.play(file.effect, 1.0); break;
        case SoundFile::Kind::meow: played = sound.meow(file.text, file.voice, false); break;
        case SoundFile::Kind::purr: played = sound.purr(); break;
        }
        if (!played) {
            std::fprintf(stderr, "sound_files: %s did not play\n", file.fileName.c_str());
            return 1;
        }
        const int frames = static_cast<int>(framesOf(file)) + 4410;  // the sound and 0.1 s after it
        now += frames / Synth::sampleRate;
        if (!WavFile::writeStereoFloat(folder / file.fileName, output.render(frames))) {
            std::fprintf(stderr, "sound_files: cannot write %s\n", (folder / file.fileName).c_str());
            return 1;
        }
    }
    return 0;
}
