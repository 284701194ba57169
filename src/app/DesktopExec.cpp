/*
 * Builds the Exec value of a desktop entry. Each argument with a reserved character is quoted, any
 * control character rejects the whole command, and a final pass doubles each percent sign and
 * backslash.
 */
#include "app/DesktopExec.h"

#include <algorithm>
#include <string_view>

namespace DesktopExec {

namespace {

// Any of these characters forces the argument into double quotes.
constexpr std::string_view reserved = " \t\"'\\`><~|&;$*?#()";
constexpr std::string_view escapedInQuotes = "\"`$\\";

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

std::string quoted(const std::string& argument) {
    // "/opt/app" stays as it is; "/my app" becomes "\"/my app\"".
    if (argument.find_first_of(reserved) == std::string::npos) return argument;
    std::string out = "\"";
    for (const char c : argument) {
        if (escapedInQuotes.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::string> value(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (std::any_of(argument.begin(), argument.end(), isControl)) return std::nullopt;
        if (!line.empty()) line += ' ';
        line += quoted(argument);
    }
    std::string out;
    out.reserve(line.size() + 8);
    for (const char c : line) {
        // Doubling % keeps it from being read as a field code. Doubling the backslash survives the
        // key file's own escaping: a"b is quoted to "a\"b", then becomes "a\\"b".
        if (c == '%') out += '%';
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace DesktopExec
