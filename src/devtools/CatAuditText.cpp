/*
 * Formats report text from printf patterns under the C locale, and reads command-line words as
 * numbers. format measures the text with one vsnprintf pass and writes it with a second. The
 * readers drop one leading '+', pass the rest to from_chars and reject any word it does not
 * consume entirely.
 */
#include "devtools/CatAuditText.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <locale.h>

namespace CatAudit {
namespace {

// from_chars takes a '-' but no '+'; one '+' is allowed in front of a digit or a point.
std::string_view withoutPlus(std::string_view word) {
    // "+5" becomes "5"; "++5", "+-5" and a lone "+" are kept and then fail to parse.
    if (word.size() >= 2 && word[0] == '+' && word[1] != '+' && word[1] != '-') return word.substr(1);
    return word;
}

template <class Number>
std::optional<Number> readWhole(std::string_view word) {
    word = withoutPlus(word);
    Number value{};
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::string format(const char* pattern, ...) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, pattern);
    va_list again;
    // The first vsnprintf consumes args, so the second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, cut off afterwards; an empty result
        // or a formatting error leaves the string empty.
        out.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), pattern, again);
        out.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    uselocale(previous);
    return out;
}

std::optional<float> readFloat(std::string_view word) {
    const std::optional<float> value = readWhole<float>(word);
    // from_chars accepts "inf" and "nan"; they are turned away here.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> readInteger(std::string_view word) { return readWhole<std::int64_t>(word); }

}  // namespace CatAudit
