/*
 * Writes and reads one fixed WAV layout: a RIFF/WAVE header, an 18-byte fmt chunk for 2-channel
 * 44,100 Hz 32-bit IEEE float, a fact chunk holding the frame count, and a data chunk copied
 * straight from the float vector. The reader walks the chunks in order. It returns samples only
 * when a matching fmt chunk comes before data.
 */
#include "sound/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace WavFile {
namespace {

constexpr std::uint16_t ieeeFloat = 3;
constexpr std::uint16_t channels = 2;
constexpr std::uint32_t rate = 44100;
constexpr std::uint16_t bytesPerFrame = channels * sizeof(float);

// Little-endian, low byte first, as RIFF stores its fields.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
std::uint32_t get32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    // Walks from the highest byte down, shifting each in, so the first byte ends up lowest.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + std::size_t(i)]);
    return v;
}
std::uint16_t get16(const std::string& in, std::size_t at) {
    // Each byte goes through unsigned char first, so a high byte is not sign-extended.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8);
}

}  // namespace

bool writeStereoFloat(const std::filesystem::path& path, const std::vector<float>& interleaved) {
    // An odd trailing float is dropped: 5 values make 2 frames and 16 data bytes.
    const auto frames = static_cast<std::uint32_t>(interleaved.size() / channels);
    const std::uint32_t dataBytes = frames * bytesPerFrame;
    std::string out;
    out += "RIFF";
    // Counts every byte after this size field: "WAVE" 4, fmt 8+18, fact 8+4 and data 8+dataBytes.
    // For example 1000 frames give 4+26+12+8008 = 8050.
    put32(out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    out += "WAVE";
    out += "fmt ";  // a non-PCM format chunk has the 2-byte extension size, here 0
    put32(out, 18);
    put16(out, ieeeFloat);
    put16(out, channels);
    put32(out, rate);
    // Byte rate is 44100 × 8 = 352800.
    put32(out, rate * bytesPerFrame);
    put16(out, bytesPerFrame);
    put16(out, 32);
    put16(out, 0);
    out += "fact";
    put32(out, 4);
    put32(out, frames);
    out += "data";
    put32(out, dataBytes);
    const std::size_t header = out.size();
    out.resize(header + dataBytes);
    std::memcpy(out.data() + header, interleaved.data(), dataBytes);  // x86-64 is little-endian

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // False when the file could not be opened or written.
    return static_cast<bool>(file.flush());
}

std::optional<Stereo> readStereoFloat(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Stereo result;
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const std::uint32_t size = get32(in, at + 4);
        const std::size_t body = at + 8;
        // A chunk claiming more bytes than the file holds fails the whole read.
        if (body + size > in.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            formatOk = get16(in, body) == ieeeFloat && get16(in, body + 2) == channels &&
                       get16(in, body + 14) == 32;
            // The rate is reported, not checked; callers compare it.
            result.sampleRate = static_cast<int>(get32(in, body + 4));
        } else if (id == "data") {
            if (!formatOk) return std::nullopt;
            // Trailing bytes short of a whole float are ignored.
            result.interleaved.resize(size / sizeof(float));
            std::memcpy(result.interleaved.data(), in.data() + body, result.interleaved.size() * sizeof(float));
            return result;
        }
        // RIFF pads chunks to an even length, so an odd size skips one more byte.
        at = body + size + (size & 1);
    }
    // Reached when the chunks end without a data chunk.
    return std::nullopt;
}

}  // namespace WavFile
