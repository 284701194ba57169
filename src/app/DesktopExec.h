#pragma once

#include <optional>
#include <string>
#include <vector>

// The Exec key of a desktop entry, written by the Desktop Entry rules: an argument holding a
// space, a quote, a backslash or a character the shell would read is put in double quotes with
// `"`, `` ` ``, `$` and `\` escaped inside; every `%` is doubled so it is no field code; then
// the whole value is escaped as a string value (each `\` doubled again).
namespace DesktopExec {

// The value for the arguments (the program first); none when an argument holds a line break or
// another control character, which no Exec line can carry.
std::optional<std::string> value(const std::vector<std::string>& arguments);

// One argument quoted as the command line needs it, before the `%` and string-value steps.
std::string quoted(const std::string& argument);

}  // namespace DesktopExec
