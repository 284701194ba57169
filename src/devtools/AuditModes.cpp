/*
 * Hands each developer mode to the audits' printers, with standard output and error as their
 * streams.
 */
#include "devtools/AuditModes.h"

#include <cstdio>

#include "devtools/CatAudit.h"

namespace AuditModes {

void skin() { CatAudit::printSkin(stdout); }

void audit(const std::vector<std::string>& args) { CatAudit::auditMode(args, stdout, stderr); }

}  // namespace AuditModes
