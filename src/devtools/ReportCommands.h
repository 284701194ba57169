#pragma once

#include <iosfwd>
#include <string_view>

#include "devtools/OutFolder.h"

class ProgramWindows;
class World;

// The developer channel's inspection commands: reports appended or written under out/, PNG
// captures, the renderer's counters and the arming of the actor's motion trace and frame dump.
// Every failure is one line on the log; nothing else answers.
namespace ReportCommands {

struct Target {
    World& world;
    const OutFolder& out;
    const ProgramWindows* windows;  // none: "windows" and "windowsnap" say so
    std::ostream& log;
};

void state(const Target&, std::string_view path);
void perf(const Target&, std::string_view path);
// Empties the tick intervals and zeroes the renderer's counters, keeping its GPU time.
void perfReset(const Target&);

// A new empty trace file at the path, kept open as the world's recorder (the earlier one is
// closed) until `seconds` of world time have passed. Seconds: 60 when unreadable, at most
// 3,600; at or below 0 the file is made and nothing is recorded.
void record(const Target&, std::string_view path, std::string_view seconds);
// The folder made and kept open for the actor's next `count` dumped images, one of every
// `every`. Count: 60 when unreadable, within 0 to 3,600 (a negative count writes nothing);
// every: 1 when unreadable, within 1 to 1,000.
void frameDump(const Target&, std::string_view folder, std::string_view count, std::string_view every);

void windows(const Target&, std::string_view path);
void windowSnap(const Target&, std::string_view path, std::string_view filter);
// The first front panel's layers as they are on screen, over a dark fill, at one pixel a
// point; no file without a panel.
void layerSnap(const Target&, std::string_view path);

constexpr double defaultRecordSeconds = 60;
constexpr double maxRecordSeconds = 3600;
constexpr int defaultDumpCount = 60;
constexpr int maxDumpCount = 3600;
constexpr int maxDumpEvery = 1000;

}  // namespace ReportCommands
