#pragma once

#include <cstdint>
#include <string_view>

// 64-bit FNV-1a over the UTF-8 bytes, with the seed mixed into the offset basis.
constexpr std::uint64_t stableHash(std::string_view text, std::uint32_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ std::uint64_t(seed);
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);  // char is signed on x86-64
        h *= 0x100000001B3ull;
    }
    return h;
}
