#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devtools/AnimatorSeed.h"

// The developer's one-shot runs: a contact sheet or the icon as a PNG, the outline or an
// audit as text. They are chosen from the command line before anything else of the program
// exists, open no window, make no data folder and never touch a save.
namespace DevModes {

enum class Mode { none, sheet, icon, outline, skin, audit };

// What the command line asks for. Options are whole, case-sensitive arguments; an option's
// values are the arguments right after its first occurrence.
struct Choice {
    Mode mode = Mode::none;
    std::string kind;  // --sheet: the kind word
    std::string path;  // --sheet, --icon: the output file, relative to the current directory
    bool demo = false;                // --demo anywhere
    std::optional<double> demoTrust;  // a finite number right after the first --demo
    bool operator==(const Choice&) const = default;
};

// The first mode that applies, in the order --sheet (kind and path), --icon (path),
// --outline, --skin, --audit; and the demo option. `args` is the whole command line, the
// program path first. Pure.
Choice choose(const std::vector<std::string>& args);

// Runs the chosen mode and returns; does nothing for Mode::none. Silent whatever happens: a
// file that cannot be made is simply not there. `args` is what choose was given (the audit
// reads its trace from it).
void run(const Choice& choice, const std::vector<std::string>& args);

// Whether the mode draws with the GPU renderer, which the caller then shuts down.
bool usesRenderer(Mode mode);

}  // namespace DevModes
