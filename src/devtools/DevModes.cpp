/*
 * Reads the developer's one-shot mode and the demo option from the command line, then passes the
 * chosen mode to the sheet renderer or the audits. choose only matches whole arguments, through
 * find and withValues. run switches on the mode that choose returned. usesRenderer tells the
 * caller whether the GPU renderer must be shut down afterwards.
 */
#include "devtools/DevModes.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "devtools/AuditModes.h"
#include "devtools/SheetRenderer.h"
#include "model/NumberText.h"

namespace DevModes {

namespace {

// The index of the first argument equal to `option`, if any.
std::optional<std::size_t> find(const std::vector<std::string>& args, std::string_view option) {
    const auto at = std::find(args.begin(), args.end(), option);
    if (at == args.end()) return std::nullopt;
    return static_cast<std::size_t>(at - args.begin());
}

// Whether the first `option` is followed by at least `values` arguments.
std::optional<std::size_t> withValues(const std::vector<std::string>& args, std::string_view option,
                                      std::size_t values) {
    const std::optional<std::size_t> i = find(args, option);
    // The test i + values < size means the option and all its values fit. With args {prog, --icon,
    // a.png}, i=1 and values=1, so 2 < 3 holds; without a.png it fails and choose tries the next
    // mode.
    if (i && *i + values < args.size()) return i;
    return std::nullopt;
}

}  // namespace

Choice choose(const std::vector<std::string>& args) {
    Choice choice;
    // The order of the tests sets the priority: a --sheet with both values wins over any --icon,
    // even one that comes earlier on the line.
    if (const auto i = withValues(args, "--sheet", 2)) {
        choice.mode = Mode::sheet;
        choice.kind = args[*i + 1];
        choice.path = args[*i + 2];
    } else if (const auto j = withValues(args, "--icon", 1)) {
        choice.mode = Mode::icon;
        choice.path = args[*j + 1];
    } else if (find(args, "--outline")) {
        choice.mode = Mode::outline;
    } else if (find(args, "--skin")) {
        choice.mode = Mode::skin;
    } else if (find(args, "--audit")) {
        choice.mode = Mode::audit;
    }

    // --demo does not depend on the mode. When --demo is the last argument, demoTrust stays empty.
    if (const auto d = find(args, "--demo")) {
        choice.demo = true;
        // A trust that is not a finite number counts as absent: an infinite one could never
        // be saved.
        if (*d + 1 < args.size()) choice.demoTrust = NumberText::parseDouble(args[*d + 1]);
    }
    return choice;
}

// True for sheet, icon and outline only, which are the three run cases that call SheetRenderer.
bool usesRenderer(Mode mode) { return mode == Mode::sheet || mode == Mode::icon || mode == Mode::outline; }

void run(const Choice& choice, const std::vector<std::string>& args) {
    switch (choice.mode) {
    case Mode::none:
        return;
    case Mode::sheet:
        SheetRenderer::run(choice.kind, choice.path);
        return;
    case Mode::icon:
        SheetRenderer::icon(choice.path);
        return;
    case Mode::outline:
        SheetRenderer::printOutline();
        return;
    case Mode::skin:
        AuditModes::skin();
        return;
    case Mode::audit:
        // The audit gets the whole command line rather than the parsed choice, so it can read its
        // own arguments.
        AuditModes::audit(args);
        return;
    }
}

}  // namespace DevModes
