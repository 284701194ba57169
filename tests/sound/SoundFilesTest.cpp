/*
 * Runs the sound-files program into a fresh temporary folder and reads back each file soundFiles()
 * lists. Each file must be 44,100 Hz, last as long as the synthesizer's own render plus 4,410
 * frames, and carry equal left and right channels. Its peak must equal the rendered peak times
 * that kind's gain times 0.45, the gain SoundTest expects from a default play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/StableHash.h"
#include "sound/SoundFiles.h"
#include "sound/Synth.h"
#include "sound/WavFile.h"

namespace {

struct Expected {
    std::vector<float> samples;
    float gain = 1;
};

// Meows and the purr are scaled by 0.8 and effects by 1. The samples are rebuilt from the same
// inputs the program's framesOf uses.
Expected expectedFor(const SoundFile& file) {
    switch (file.kind) {
    case SoundFile::Kind::effect: return {Synth::render(file.effect, 1.0), 1.0f};
    case SoundFile::Kind::meow:
        return {Synth::meow(stableHash(file.text, 0), file.voice, Synth::isShortText(file.text)), 0.8f};
    case SoundFile::Kind::purr: return {Synth::purr(), 0.8f};
    }
    return {};
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sound-files-XXXXXX").string();
        // mkdtemp rewrites the Xs in place. On failure path stays empty and the test stops at its
        // first assert.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

TEST(SoundFiles, TheProgramWritesEverySoundAtTheDefaultVolume) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string command = std::string(SOUND_FILES_PROGRAM) + " '" + folder.path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    for (const SoundFile& file : soundFiles()) {
        SCOPED_TRACE(file.fileName);
        const auto wav = WavFile::readStereoFloat(folder.path / file.fileName);
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->sampleRate, 44100);
        const Expected expected = expectedFor(file);
        // There are two floats per frame, so pop's 3969 frames give 2 × (3969 + 4410) = 16758
        // values.
        ASSERT_EQ(wav->interleaved.size(), 2 * (expected.samples.size() + 4410));

        float samplePeak = 0, filePeak = 0;
        for (float s : expected.samples) samplePeak = std::max(samplePeak, std::fabs(s));
        for (std::size_t i = 0; i < wav->interleaved.size(); i += 2) {
            ASSERT_EQ(wav->interleaved[i], wav->interleaved[i + 1]) << "frame " << i / 2;
            filePeak = std::max(filePeak, std::fabs(wav->interleaved[i]));
        }
        EXPECT_NEAR(filePeak, double(samplePeak) * expected.gain * 0.45, 1e-6);
    }
}

}  // namespace
