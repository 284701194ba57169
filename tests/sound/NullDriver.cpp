#include <cstdlib>

// OpenAL reads its driver list once, at its first use in the process (loopback included): the
// silent null driver keeps every test away from the machine's sound server and card.
namespace {
const bool nullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();
}
