/*
 * Defines the developer switch, which is off until something sets it.
 */
#include "devtools/DebugHooks.h"

bool DebugHooks::enabled = false;
