// libxkbcommon-x11, which Qt's xcb plugin loads for the keyboard, copies atom names with
// strndup from replies where they are not NUL-terminated. AddressSanitizer's strict string
// checks (scripts/test turns them on) then measure the whole string, read past the reply and
// stop the program inside the system library. This strndup, exported from the test program,
// reads at most n bytes as the function promises, and is itself checked like any other code.
// (No <cstring> here: its declaration carries an exception specification.)
#include <cstddef>
#include <cstdlib>

extern "C" char* strndup(const char* s, std::size_t n) {
    std::size_t length = 0;
    while (length < n && s[length] != '\0') ++length;
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    for (std::size_t i = 0; i < length; ++i) copy[i] = s[i];
    copy[length] = '\0';
    return copy;
}
