#pragma once

#include <cstdio>
#include <string_view>

namespace CatAudit {

// One report line: the text and a newline. Numbers in it come from NumberText, so the
// process locale never reaches a report.
inline void line(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

}  // namespace CatAudit
