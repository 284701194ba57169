#include "devtools/SheetRenderer.h"

#include <cstdio>

namespace SheetRenderer {

void run(const std::string&, const std::string&) { std::fputs("Mewbarrow: contact sheets are not built yet.\n", stderr); }

void icon(const std::string&) { std::fputs("Mewbarrow: the icon is not built yet.\n", stderr); }

void printOutline() { std::fputs("Mewbarrow: the outline is not built yet.\n", stderr); }

}  // namespace SheetRenderer
