#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A generator that returns the given words in order and counts how many were taken.
struct ScriptedWords {
    std::vector<std::uint64_t> words;
    std::size_t taken = 0;
    std::uint64_t next() { return words.at(taken++); }
};
