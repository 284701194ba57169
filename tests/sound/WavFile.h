#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// 44,100 Hz stereo WAV files of 32-bit float samples (format 3, IEEE float), interleaved.
namespace WavFile {

bool writeStereoFloat(const std::filesystem::path& path, const std::vector<float>& interleaved);

struct Stereo {
    int sampleRate = 0;
    std::vector<float> interleaved;
};
// Reads what writeStereoFloat writes; none for any other layout.
std::optional<Stereo> readStereoFloat(const std::filesystem::path& path);

}  // namespace WavFile
