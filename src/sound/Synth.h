#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/SoundEffect.h"

// Every sound of the program, computed sample by sample: mono floats at 44,100 Hz. Pure and
// repeatable: the noise restarts from the same seed in every synthesis, and a meow is drawn
// from a generator seeded by its text.
namespace Synth {

inline constexpr double sampleRate = 44100.0;

// The drawn shape of one meow, before any sample is computed.
struct MeowShape {
    double duration = 0;
    double frequency = 0;
    double bend = 0;
    bool tremolo = false;
};

// A pitch or voice factor as the synthesis may use it: non-finite counts as 1, and the rest is
// held to 0.05...20, so a hand-edited voice can neither overflow the key nor make NaN samples.
double saneFactor(double factor);

// "<name>-<integer part of 20 x pitch>", e.g. pop at 1.1 is "pop-22".
std::string cacheKey(SoundEffect effect, double pitch);

std::vector<float> render(SoundEffect effect, double pitch);

// A meow is short when its text has fewer than 25 characters (counted as UTF-8 code points).
bool isShortText(std::string_view text);
MeowShape meowShape(std::uint64_t seed, double voice, bool isShort);
std::vector<float> meow(std::uint64_t seed, double voice, bool isShort);

std::vector<float> purr();

}  // namespace Synth
