#pragma once

// How the cat is supported. The animator reads it and the cat actor keeps it; it lives here
// because behaviour depends on motion and not the other way round.
enum class Motion { grounded, airborne, held, clinging };
