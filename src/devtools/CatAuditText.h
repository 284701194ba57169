#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The audits' numbers as text, the same whatever the process locale says: a QGuiApplication
// sets the locale from the environment, and a decimal comma must not reach the reports.
namespace CatAudit {

// printf formatting under the "C" locale.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The whole word as a finite float, or as a decimal integer; one leading '+' allowed.
std::optional<float> readFloat(std::string_view word);
std::optional<std::int64_t> readInteger(std::string_view word);

// One report line: the text and a newline.
inline void line(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

}  // namespace CatAudit
