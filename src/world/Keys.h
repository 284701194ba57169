#pragma once

#include <cstdint>

// Sprite keys: one counter for the whole process, main thread only. Keys start at 1, only grow
// and are never handed out twice.
namespace Keys {

std::int64_t next();

}  // namespace Keys
