#pragma once

// What the cat wants to do next; `lounge` is also the answer when nothing scores higher.
enum class Want { sleep, hunt, zoom, bid, explore, lounge };
