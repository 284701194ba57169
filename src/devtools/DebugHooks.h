#pragma once

// The developer switch. It lives in a library of its own so that the world can read it and
// the developer tools, which drive the world, can link the world without a cycle.
struct DebugHooks {
    // True while the developer channel is on (a profile was given on the command line). The
    // world then keeps its tick statistics.
    static bool enabled;
};
