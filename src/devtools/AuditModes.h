#pragma once

#include <string>
#include <vector>

// The audits' command-line modes, as the developer dispatch calls them. Each prints its report
// on standard output and returns.
namespace AuditModes {

// --skin: the skinning audit.
void skin();

// --audit: the motion audit; `args` is the whole command line, where an optional
// "--trace from to leg" asks for a per-frame trace of one leg.
void audit(const std::vector<std::string>& args);

}  // namespace AuditModes
