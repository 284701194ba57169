#pragma once

// Reads a desktop entry back the way a session's autostart does, for the login item's tests.

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace DesktopEntryText {

// The value of `key` in the entry's text, raw as written.
inline std::optional<std::string> value(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return std::nullopt;
}

// Undoes the string-value escapes: \s \n \t \r \\.
inline std::optional<std::string> unescape(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size()) return std::nullopt;
        switch (raw[i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

// Splits an unescaped Exec value into arguments: double quotes group, and inside them a
// backslash escapes " ` $ and \ only; a reserved character outside quotes, any other escape
// or a field code other than %% is an error.
inline std::optional<std::vector<std::string>> execArguments(const std::string& exec) {
    const std::string reserved = "\t\n\"'\\`><~|&;$*?#()";
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ') {
            if (inArgument) args.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            for (++i;; ++i) {
                if (i == exec.size()) return std::nullopt;
                if (exec[i] == '"') break;
                if (exec[i] == '\\') {
                    if (++i == exec.size() || std::string("\"`$\\").find(exec[i]) == std::string::npos) return std::nullopt;
                }
                current += exec[i];
            }
        } else if (reserved.find(c) != std::string::npos) {
            return std::nullopt;
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument) args.push_back(current);
    for (std::string& arg : args) {
        std::string plain;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] == '%') {
                if (i + 1 == arg.size() || arg[i + 1] != '%') return std::nullopt;
                ++i;
            }
            plain += arg[i];
        }
        arg = plain;
    }
    return args;
}

// The Exec line of the entry's text as the arguments it runs; none when it does not read.
inline std::optional<std::vector<std::string>> exec(const std::string& text) {
    const std::optional<std::string> raw = value(text, "Exec");
    if (!raw) return std::nullopt;
    const std::optional<std::string> unescaped = unescape(*raw);
    if (!unescaped) return std::nullopt;
    return execArguments(*unescaped);
}

}  // namespace DesktopEntryText
