#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

// de_DE.UTF-8 in force for the C and C++ libraries, as a QGuiApplication sets it, so that
// printf writes a decimal comma; the classic locale and the previous C locale come back with
// restore() or at the end. Not active when de_DE.UTF-8 is not installed (scripts/setup makes it).
class DecimalCommaLocale {
public:
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
            active_ = true;
        } catch (const std::runtime_error&) {
        }
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    ~DecimalCommaLocale() { restore(); }

    bool active() const { return active_; }
    static constexpr const char* missing = "de_DE.UTF-8 is not installed (scripts/setup makes it)";

    void restore() {
        if (!active_) return;
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, previous_.c_str());
        active_ = false;
    }

private:
    std::string previous_;
    bool active_ = false;
};
