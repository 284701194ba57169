#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as text, the same whatever the process locale says: a QGuiApplication sets the
// locale from the environment, and a decimal comma would split comma-separated fields or
// make "1.5" unreadable. Parsing reads the whole text or nothing; formatting never uses the
// locale.
namespace NumberText {

// A decimal number, the whole text: one leading '+' or '-', digits with an optional point
// and exponent. Blanks, commas, hexadecimal, "nan", "inf" and values out of range do not read.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
// A decimal integer, the whole text, with one optional sign.
std::optional<std::int64_t> parseInt(std::string_view text);

// The shortest text that reads back as the same value, always with a point and never with
// an exponent: 0.0f gives "0.0", 0.35f "0.35", 100000.0 "100000.0". "nan" or "inf" as is.
std::string shortest(float value);
std::string shortest(double value);

// Fixed-point with `decimals` digits after the point: fixed(2.5, 2) is "2.50".
std::string fixed(double value, int decimals);
void appendFixed(std::string& out, double value, int decimals);

// printf formatting run under the "C" locale, for reports that keep a printf layout.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace NumberText
