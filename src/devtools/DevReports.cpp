/*
 * Builds the developer report lines as text. perfLine turns the world's tick intervals into sorted
 * millisecond percentiles and puts them beside the renderer's counters. stateLine reads the saved
 * game through the store and the live cat through the world's actor. windowLine formats one
 * program window, and windowsReport joins them. Numbers go through NumberText or wholePoints
 * rather than the stream locale.
 */
#include "devtools/DevReports.h"

#include <algorithm>
#include <cmath>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "model/NumberText.h"
#include "model/TrustStage.h"
#include "motion/CatClip.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace DevReports {

namespace {

std::string_view truth(bool value) { return value ? "true" : "false"; }

// Any surface that is not ground is written with its window id, for example window(42).
std::string surfaceText(const SurfaceRef& surface) {
    if (surface.isGround()) return "ground";
    return "window(" + std::to_string(*surface.windowId) + ")";
}

}  // namespace

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const double at = static_cast<double>(sorted.size()) * std::clamp(p, 0.0, 1.0);
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(at))];
}

std::string perfLine(const World& world, const LiveStatistics& renderer) {
    std::vector<double> ms;
    ms.reserve(world.tickIntervals.size());
    // Intervals are scaled by 1000 so the report shows milliseconds.
    for (const double interval : world.tickIntervals) ms.push_back(interval * 1000);
    // Sorted once, so every percentile and the maximum (the last element) read the same ordered
    // list.
    std::sort(ms.begin(), ms.end());
    // cats is 1 while an actor exists, and busy is 1 only when that actor needs smoothness.
    const CatActor* cat = world.actor.get();
    return NumberText::format(
        "longestLeg=%.3f ticks=%lld p50=%.1fms p95=%.1fms p99=%.1fms max=%.1fms tickCost=%.2fms gpu=%.2fms "
        "gpuMax=%.2fms published=%lld skipped=%lld cats=%d busy=%d\n",
        static_cast<double>(world.longestLeg), static_cast<long long>(ms.size()), percentile(ms, 0.5),
        percentile(ms, 0.95), percentile(ms, 0.99), ms.empty() ? 0.0 : ms.back(), world.tickCost,
        renderer.gpuMilliseconds, renderer.worstGPUMilliseconds, static_cast<long long>(renderer.published),
        static_cast<long long>(renderer.skipped), cat ? 1 : 0, cat && cat->needsSmoothness() ? 1 : 0);
}

std::string stateLine(const World& world) {
    const GameState& state = world.store.state();
    std::string line = "t=" + wholePoints(world.time);
    line += " trust=";
    // Without a saved cat, trust reads -1.0 and stage reads -.
    line += state.cat ? NumberText::shortest(state.cat->trust) : std::string("-1.0");
    line += " stage=";
    line += state.cat ? TrustStages::name(TrustStages::reached(state.cat->trust)) : std::string_view("-");
    line += " placed=" + std::to_string(state.placed.size());
    line += " tastes=" + std::to_string(state.tastes.size());
    line += " items=" + std::to_string(world.items.size());
    line += " shelf=" + std::to_string(state.shelf.size());
    // The on-screen actor and the saved cat are checked apart. A saved cat with no actor gives "
    // away" yet still gets its mind fields below.
    if (const CatActor* cat = world.actor.get()) {
        line += " motion=";
        line += rawValue(cat->motion);
        line += " surface=" + surfaceText(cat->surface);
        line += " behaviour=";
        line += cat->behavior ? cat->behavior->typeName() : std::string_view("-");
        line += " clip=";
        line += catClipName(cat->anim.clip);
        line += " x=" + wholePoints(cat->pos.x);
        line += " y=" + wholePoints(cat->pos.y);
    } else {
        line += " away";
    }
    if (state.cat) {
        // A cat with no saved mind reports a default Mind's drives. The plan count is 0 when no
        // actor is on screen.
        const Mind mind = state.cat->mind.value_or(Mind());
        const std::size_t plan = world.actor ? world.actor->plan.size() : 0;
        line += NumberText::format(" mind=t%.2f h%.2f r%.2f l%.2f c%.2f a%.2f bids%lld plan%zu", mind.tiredness,
                                   mind.hunger, mind.restlessness, mind.loneliness, mind.curiosity, mind.annoyance,
                                   static_cast<long long>(mind.unansweredBids), plan);
    }
    // Each item adds a space, its emoji and =(x,y), then "rest" or "air" with no space before it,
    // for example " 🐟=(120,-3)rest".
    for (const std::shared_ptr<WorldItem>& item : world.items) {
        line += ' ';
        line += item->emoji;
        line += "=(" + wholePoints(item->pos.x) + "," + wholePoints(item->pos.y) + ")";
        line += item->surface ? "rest" : "air";
    }
    line += '\n';
    return line;
}

std::string windowLine(const ProgramWindow& window) {
    std::string line = window.className;
    line += " visible=";
    line += truth(window.visible);
    line += " level=" + std::to_string(window.level);
    line += " frame=(" + NumberText::shortest(window.frame.x) + ", " + NumberText::shortest(window.frame.y) + ", " +
            NumberText::shortest(window.frame.w) + ", " + NumberText::shortest(window.frame.h) + ")";
    line += " ignoresMouse=";
    line += truth(window.ignoresMouse);
    line += '\n';
    return line;
}

// One line per window, in the order list() returned them.
std::string windowsReport(const std::vector<ProgramWindow>& windows) {
    std::string text;
    for (const ProgramWindow& window : windows) text += windowLine(window);
    return text;
}

std::string wholePoints(double value) {
    // Adding 0.0 turns the -0 of a small negative value into 0.
    return NumberText::fixed(std::trunc(value) + 0.0, 0);
}

}  // namespace DevReports
