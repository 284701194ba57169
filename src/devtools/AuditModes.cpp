#include "devtools/AuditModes.h"

#include <cstdio>

// Until the audits exist, each mode says so in one line and returns.
namespace AuditModes {

void skin() { std::fputs("Mewbarrow: the skinning audit is not built yet.\n", stderr); }

void audit(const std::vector<std::string>&) { std::fputs("Mewbarrow: the motion audit is not built yet.\n", stderr); }

}  // namespace AuditModes
