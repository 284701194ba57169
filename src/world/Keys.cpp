/*
 * Hands out sprite keys by pre-incrementing one counter that starts at zero.
 */
#include "world/Keys.h"

namespace Keys {

namespace {
std::int64_t counter = 0;
}

std::int64_t next() { return ++counter; }

}  // namespace Keys
