#pragma once

#include <string>
#include <vector>

#include "devtools/ProgramWindows.h"
#include "render/gpu/LiveStatistics.h"

class World;

// The developer reports' lines, each ended by a line feed. Every number is written the same
// whatever the process locale says.
namespace DevReports {

// The element at min(count - 1, count x p) of a list sorted ascending; 0 for an empty list.
double percentile(const std::vector<double>& sorted, double p);

// "longestLeg=… ticks=… p50=…ms p95=…ms p99=…ms max=…ms tickCost=…ms gpu=…ms gpuMax=…ms
// published=… skipped=… cats=… busy=…", from the world's tick statistics and the renderer's.
std::string perfLine(const World& world, const LiveStatistics& renderer);

// "t=… trust=… stage=… placed=… tastes=… items=… shelf=…", then the cat on screen (" motion=…
// surface=… behaviour=… clip=… x=… y=…") or " away", the saved cat's drives (" mind=…"), and
// one entry per item (" 🐟=(x,y)rest").
std::string stateLine(const World& world);

// "<class> visible=… level=… frame=(x, y, w, h) ignoresMouse=…".
std::string windowLine(const ProgramWindow& window);
std::string windowsReport(const std::vector<ProgramWindow>& windows);

// A value's whole part, truncated toward zero, without an integer conversion (so NaN and huge
// values are safe) and never "-0": -3.7 gives "-3", -0.4 gives "0".
std::string wholePoints(double value);

}  // namespace DevReports
