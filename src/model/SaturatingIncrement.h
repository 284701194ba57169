#pragma once

#include <concepts>
#include <limits>

// n + 1, held at the type's largest value: the counts a save holds may come from a hand-edited
// file at any value, and a wrap would turn them negative (undefined for signed types).
template <std::integral T>
constexpr T saturatingIncrement(T n) {
    return n < std::numeric_limits<T>::max() ? static_cast<T>(n + 1) : n;
}
