/*
 * Reads and writes numbers without regard to the process locale. Parsing uses from_chars and
 * formatting uses to_chars, and neither looks at the locale. Only `format` goes through printf, so
 * it switches this thread to a "C" locale for the call and back afterwards.
 */
#include "model/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <system_error>

namespace NumberText {

namespace {

// from_chars takes a '-' but no '+'; one '+' is allowed in front of a digit or a point.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5"; "++5", "+-5" and a lone "+" are left as they are and then fail in
    // from_chars.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '+' && text[1] != '-') return text.substr(1);
    return text;
}

template <typename T>
std::optional<T> parseReal(std::string_view text) {
    text = withoutPlus(text);
    T value{};
    const char* end = text.data() + text.size();
    // `general` accepts both "1.5" and "15e-1"; stop != end rejects trailing text such as "1.5x",
    // and isfinite rejects the "inf" and "nan" that from_chars would otherwise read.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

template <typename T>
std::string shortestOf(T value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    char buffer[400];
    // Fixed format without a precision gives the shortest digits that round-trip, never an
    // exponent: 1e20 comes out as "100000000000000000000", which then gets ".0".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "nan";
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// A "C" locale for this thread while it lives, then the one that was current.
class CLocaleScope {
public:
    // If newlocale fails, c_ stays null and nothing is switched, so `format` runs under the
    // current locale; uselocale affects only the calling thread.
    CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_) previous_ = uselocale(c_);
    }
    ~CLocaleScope() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t c_;
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

std::optional<double> parseDouble(std::string_view text) { return parseReal<double>(text); }

std::optional<float> parseFloat(std::string_view text) { return parseReal<float>(text); }

std::optional<std::int64_t> parseInt(std::string_view text) {
    text = withoutPlus(text);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // Base 10 only; a value beyond int64 gives result_out_of_range and reads as nothing.
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string shortest(float value) { return shortestOf(value); }

std::string shortest(double value) { return shortestOf(value); }

std::string fixed(double value, int decimals) {
    std::string out;
    appendFixed(out, value, decimals);
    return out;
}

void appendFixed(std::string& out, double value, int decimals) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        out += "nan";
        return;
    }
    out.append(buffer, end);
}

std::string format(const char* pattern, ...) {
    const CLocaleScope cLocale;
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    // The first call only measures, and it uses up `args`, hence the copy for the real write. A
    // zero or negative length leaves the result empty. The extra byte holds vsnprintf's terminator
    // and is cut off afterwards.
    const int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), pattern, again);
        out.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return out;
}

}  // namespace NumberText
