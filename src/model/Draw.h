#pragma once

#include <cassert>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>

// The fixed rules by which numbers are drawn from a generator. Every draw takes whole
// outputs of next(); one word more or less shifts every later draw, so these rules are part
// of what a seed produces. Templates over any generator with `std::uint64_t next()`.
namespace Draw {

template <class G>
concept Generator = requires(G& g) {
    { g.next() } -> std::same_as<std::uint64_t>;
};

// Unsigned 64-bit integer below n (n > 0), Lemire's nearly divisionless method.
template <Generator G>
std::uint64_t below(G& g, std::uint64_t n) {
    assert(n > 0);
    unsigned __int128 m = static_cast<unsigned __int128>(g.next()) * n;
    std::uint64_t low = static_cast<std::uint64_t>(m);
    if (low < n) {
        const std::uint64_t t = (0 - n) % n;
        while (low < t) {
            m = static_cast<unsigned __int128>(g.next()) * n;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

// Unsigned 32-bit integer below n (n > 0): the same with the low 32 bits of each word.
template <Generator G>
std::uint32_t below32(G& g, std::uint32_t n) {
    assert(n > 0);
    std::uint64_t m = std::uint64_t(static_cast<std::uint32_t>(g.next())) * n;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t t = (0u - n) % n;
        while (low < t) {
            m = std::uint64_t(static_cast<std::uint32_t>(g.next())) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// Integer in lo up to hi (exclusive), lo < hi. Differences wrap in the unsigned type so
// that ranges wider than the signed type's positive half stay defined.
template <std::integral T, Generator G>
T halfOpen(G& g, T lo, T hi) {
    using U = std::make_unsigned_t<T>;
    const U span = static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo));
    const U r = static_cast<U>(below(g, span));
    return static_cast<T>(static_cast<U>(static_cast<U>(lo) + r));
}

// Integer in lo to hi (inclusive). A range over the whole type returns the raw word,
// truncated; otherwise the draw is made at the type's width (32-bit up to 32-bit types).
template <std::integral T, Generator G>
T closed(G& g, T lo, T hi) {
    using U = std::make_unsigned_t<T>;
    const U span = static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo));
    if (span == std::numeric_limits<U>::max()) return static_cast<T>(static_cast<U>(g.next()));
    U r;
    if constexpr (sizeof(T) <= 4) {
        r = static_cast<U>(below32(g, static_cast<std::uint32_t>(span) + 1u));
    } else {
        r = static_cast<U>(below(g, std::uint64_t(span) + 1u));
    }
    return static_cast<T>(static_cast<U>(static_cast<U>(lo) + r));
}

// 64-bit float in a to b (inclusive); b itself comes out when the draw is exactly 2^53.
template <Generator G>
double closed(G& g, double a, double b) {
    const std::uint64_t r = below(g, 0x20000000000001ull);
    if (r == 0x20000000000000ull) return b;
    return (static_cast<double>(r) * 0x1p-53) * (b - a) + a;
}

// 64-bit float in a up to b (exclusive), a < b; a result that rounds to b is drawn again.
template <Generator G>
double halfOpen(G& g, double a, double b) {
    assert(a < b);
    for (;;) {
        const std::uint64_t r = g.next() & 0x1FFFFFFFFFFFFFull;
        const double x = (static_cast<double>(r) * 0x1p-53) * (b - a) + a;
        if (x != b) return x;
    }
}

// One word per boolean: true when bit 17 is clear.
template <Generator G>
bool boolean(G& g) {
    return (g.next() & (1ull << 17)) == 0;
}

// A random element of a sized range; none when it is empty (and then nothing is drawn).
template <Generator G, class Range>
auto element(G& g, const Range& range) -> std::optional<std::remove_cvref_t<decltype(*std::begin(range))>> {
    const auto n = static_cast<std::uint64_t>(std::size(range));
    if (n == 0) return std::nullopt;
    return *std::next(std::begin(range), static_cast<std::ptrdiff_t>(below(g, n)));
}

}  // namespace Draw
