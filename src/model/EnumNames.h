#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Enumerations with stable string forms keep one table of names, indexed by the
// enumerator's value: specialise EnumNames<E> with `static constexpr std::array names`.
template <class E>
struct EnumNames;

template <class E>
constexpr std::string_view rawValue(E e) {
    return EnumNames<E>::names[static_cast<std::size_t>(e)];
}

// None for any text that is not exactly one of the names.
template <class E>
constexpr std::optional<E> fromRaw(std::string_view text) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <class E>
constexpr auto allCases() {
    std::array<E, EnumNames<E>::names.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = static_cast<E>(i);
    return cases;
}
