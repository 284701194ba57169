#pragma once

#include <cstdint>

namespace DevModes {

// The seed of every animator the developer tools make, so that their sheets and reports are
// the same on every run.
inline constexpr std::uint64_t animatorSeed = 0x6d657762ULL;

}  // namespace DevModes
