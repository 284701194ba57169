// The command table of the developer channel: one line, split at spaces, names a command and
// its arguments. Numbers read with NumberText and must be finite, points are kept within the
// world's bounds and speeds within ±10,000 points a second, so that no line can put a value
// into the save that the encoder refuses. Unknown commands, short lines and missing targets do
// nothing.

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include <QImage>

#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "devtools/DebugChannel.h"
#include "devtools/DevImages.h"
#include "devtools/ReportCommands.h"
#include "model/Collar.h"
#include "model/NumberText.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

using Words = std::vector<std::string_view>;

// Built again for each line in run and passed to the command; it only holds references to the
// channel's members.
struct Context {
    World& world;
    const OutFolder& out;
    const DebugHooks::Hooks& hooks;
    std::ostream& log;
};

// One row of the command table. The run pointer also lets DebugChannel::run tell when a line was
// the quit command.
struct Command {
    std::string_view word;
    std::size_t minimumWords;  // the command included
    void (*run)(Context&, const Words&);
};

// What a named food or toy falls back to, whatever the catalogue says.
const Food& builtInFish() {
    // Built once on first use and then shared by treat and food.
    static const Food fish{"fish", "🐟", "Fish", "A safe bet with any stray.", 3};
    return fish;
}

const Toy& builtInYarn() {
    static const Toy yarn{"yarn", "🧶", "Ball of yarn", "Slow to roll, quick to unravel.", Toy::Style::thrown, 0.4, 1,
                          0.15, 20};
    return yarn;
}

// Bound for both signs of the speed set by toy, so that the stored velocity stays within what the
// encoder accepts.
constexpr double maxToySpeed = 10000;

// Splits at single spaces only. Because an empty word is never kept, runs of spaces act as one
// separator: "toy  yarn" gives {"toy", "yarn"}, and a line of only spaces gives no words. Tabs
// stay part of a word.
Words split(std::string_view line) {
    Words words;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        if (space != 0) words.push_back(line.substr(0, space));
        line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    }
    return words;
}

// Returns the absent value when the line has fewer words, so optional arguments need no size
// check.
std::string_view word(const Words& words, std::size_t i, std::string_view absent = {}) {
    return i < words.size() ? words[i] : absent;
}

// Any text that NumberText cannot parse becomes the fallback.
double number(std::string_view text, double fallback) { return NumberText::parseDouble(text).value_or(fallback); }

// A point from two words, each unreadable value 0, kept within the world's bounds.
Point coord(const World& world, std::string_view x, std::string_view y) {
    // Clamped with a margin of 0: a coordinate past the world's edge is moved onto the edge.
    return World::clampInto({number(x, 0), number(y, 0)}, world.bounds, 0);
}

// Both coordinates are needed: "treat 10" gives no point, while "treat 10 20" gives (10, 20).
std::optional<Point> pointAt(const Context& c, const Words& words, std::size_t first) {
    if (words.size() <= first + 1) return std::nullopt;
    return coord(c.world, words[first], words[first + 1]);
}

// A command that needs a part this build does not have says so and does nothing.
void lacking(Context& c, std::string_view command, std::string_view what) {
    c.log << "Mewbarrow: '" << command << "' needs " << what << ", which this build does not have yet\n";
}

// The name is checked before the world is captured, so a bad name costs no snapshot. An empty
// image or a failed PNG encoding ends the command without a log line.
void snapshot(Context& c, const Words& words) {
    const std::string_view path = word(words, 1, "mewbarrow.png");
    if (!OutFolder::acceptable(path)) {
        c.log << "Mewbarrow: snapshot not written: '" << path
              << "' is not a name under out/ (1 to 4 parts of letters, digits, '.', '_' and '-')\n";
        return;
    }
    const ImageRef image = c.world.debugSnapshot();
    if (!image) return;
    const QByteArray png = DevImages::encodePng(*image);
    if (png.isEmpty()) return;
    if (const OutFolder::Outcome written = c.out.replace(path, std::string_view(png.constData(), png.size())); !written)
        c.log << "Mewbarrow: snapshot not written: " << written.why << "\n";
}

ReportCommands::Target reports(const Context& c) { return {c.world, c.out, c.hooks.windows.get(), c.log}; }

// words[1] exists here and in the commands below that use it, because their table rows require at
// least two words.
void layerSnap(Context& c, const Words& words) { ReportCommands::layerSnap(reports(c), words[1]); }
void windowSnap(Context& c, const Words& words) { ReportCommands::windowSnap(reports(c), words[1], word(words, 2)); }
void windows(Context& c, const Words& words) { ReportCommands::windows(reports(c), words[1]); }
// The second argument defaults to "60" when the line does not give it.
void record(Context& c, const Words& words) { ReportCommands::record(reports(c), words[1], word(words, 2, "60")); }

void frameDump(Context& c, const Words& words) {
    // The two optional arguments default to "60" and "1".
    ReportCommands::frameDump(reports(c), words[1], word(words, 2, "60"), word(words, 3, "1"));
}

void perfReset(Context& c, const Words&) { ReportCommands::perfReset(reports(c)); }
void perf(Context& c, const Words& words) { ReportCommands::perf(reports(c), words[1]); }
void state(Context& c, const Words& words) { ReportCommands::state(reports(c), words[1]); }

void treat(Context& c, const Words& words) { c.world.putOut(builtInFish(), pointAt(c, words, 1)); }

// An unknown or missing toy ID falls back to yarn, and the point is taken from words 2 and 3. A
// fifth word sets the horizontal velocity of the last item in world.items, clamped: "toy yarn 10
// 20 20000" gives 10000.
void toy(Context& c, const Words& words) {
    const std::optional<Toy> named = Toy::byID(word(words, 1));
    c.world.tossToy(named ? *named : builtInYarn(), pointAt(c, words, 2));
    if (words.size() > 4 && !c.world.items.empty()) {
        const double speed = std::clamp(number(words[4], 0), -maxToySpeed, maxToySpeed);
        c.world.items.back()->vel = {speed, 0};
    }
}

// With no ID the command uses fish, and an unknown ID also falls back to fish.
void food(Context& c, const Words& words) {
    const std::optional<Food> named = Food::byID(word(words, 1, "fish"));
    c.world.putOut(named ? *named : builtInFish(), pointAt(c, words, 2));
}

// An unknown or missing object ID places nothing.
void object(Context& c, const Words& words) {
    if (const std::optional<DeskObject> named = DeskObject::byID(word(words, 1)))
        c.world.place(*named, pointAt(c, words, 2));
}

void use(Context& c, const Words& words) { c.world.debugUseObject(word(words, 1)); }

void putAway(Context& c, const Words&) { c.world.putAwayAllObjects(); }
void call(Context& c, const Words&) { c.world.call(); }
void nap(Context& c, const Words&) { c.world.suggestNap(); }

// A known toy ID starts placing that toy. Anything else, including no word at all, cancels placing
// and resyncs the live state.
void placing(Context& c, const Words& words) {
    if (const std::optional<Toy> named = Toy::byID(word(words, 1))) {
        c.world.beginPlacing(*named);
        return;
    }
    c.world.placing.reset();
    c.world.syncLive();
}

// Both coordinates exist because the row requires three words. The click is a press and a release
// at the same clamped point.
void click(Context& c, const Words& words) {
    const std::shared_ptr<CatActor> cat = c.world.actor;
    const Point p = coord(c.world, words[1], words[2]);
    c.world.overlayMouseDown(p);
    c.world.overlayMouseUp(p);
}

// With a cat, an index within the palette sets the collar, and anything else removes it. For
// example, "collar 2" gives colour 2 with a bell, while "collar off" or "collar 99" clears it. A
// missing or unknown charm falls back to a bell.
void collar(Context& c, const Words& words) {
    if (!c.world.store.state().cat) return;
    const std::optional<std::int64_t> index = NumberText::parseInt(word(words, 1));
    const std::vector<RGB>& colors = Collar::colors();
    std::optional<Collar> next;
    if (index && *index >= 0 && *index < static_cast<std::int64_t>(colors.size())) {
        const auto charm = fromRaw<Collar::Charm>(word(words, 2, "bell"));
        next = Collar{colors[static_cast<std::size_t>(*index)], charm.value_or(Collar::Charm::bell)};
    }
    // The presence of the cat is checked again inside the mutation, because the state seen there
    // is the one actually changed.
    c.world.store.mutate([&](GameState& s) {
        if (s.cat) s.cat->collar = next;
    });
}

// A missing window name is passed on as an empty string.
void window(Context& c, const Words& words) {
    if (!c.hooks.showWindow) return lacking(c, words[0], "the main window");
    c.hooks.showWindow(std::string(word(words, 1)));
}

void trust(Context& c, const Words& words) {
    if (!c.world.store.state().cat) return;
    // Set as given, past the trust rules: no event, no journal line, no announcement.
    const double value = number(word(words, 1, "0"), 0);
    c.world.store.mutate([value](GameState& s) {
        if (s.cat) s.cat->trust = value;
    });
}

// Only takes effect when no cat is present; a cat already out is left alone.
void arrive(Context& c, const Words&) {
    if (!c.world.actor) c.world.returnAt = 0;
}

void leave(Context& c, const Words&) {
    if (const std::shared_ptr<CatActor> cat = c.world.actor) cat->run(std::make_shared<LeaveB>(false));
}

void bolt(Context& c, const Words&) {
    if (const std::shared_ptr<CatActor> cat = c.world.actor) c.world.startle(*cat);
}

void stroke(Context& c, const Words&) {
    if (const std::shared_ptr<CatActor> cat = c.world.actor) c.world.stroke(cat);
}

// Two coordinates set the debug mouse point; fewer clear it, so "mouse 5" clears it as well.
void mouse(Context& c, const Words& words) {
    if (words.size() > 2)
        c.world.debugMouse = coord(c.world, words[1], words[2]);
    else
        c.world.debugMouse.reset();
}

// The drive is picked by name through a pointer to a Mind member. An unknown or missing name
// changes nothing, and a missing or unreadable value becomes 0.
void mind(Context& c, const Words& words) {
    static constexpr std::array<std::pair<std::string_view, double Mind::*>, 6> drives{{
        {"tiredness", &Mind::tiredness},
        {"hunger", &Mind::hunger},
        {"restlessness", &Mind::restlessness},
        {"loneliness", &Mind::loneliness},
        {"curiosity", &Mind::curiosity},
        {"annoyance", &Mind::annoyance},
    }};
    const std::string_view name = word(words, 1);
    const auto drive = std::find_if(drives.begin(), drives.end(), [name](const auto& d) { return d.first == name; });
    if (drive == drives.end()) return;
    // Only finite: the needs' own updates bring any value back within 0 to 1.
    const double value = number(word(words, 2, "0"), 0);
    c.world.changeMind([field = drive->second, value](Mind& m) { m.*field = value; });
}

// Only the exact word "on" turns it on; any other word, or none, turns it off.
void present(Context& c, const Words& words) { c.world.debugPresent = word(words, 1) == "on"; }
void focus(Context& c, const Words& words) { c.world.debugFocus = word(words, 1) == "on"; }
void collect(Context& c, const Words&) { c.world.debugCollectFirst(); }

void panel(Context& c, const Words& words) {
    if (!c.hooks.showPanel) return lacking(c, words[0], "the status panel");
    c.hooks.showPanel();
}

// A missing or unreadable value becomes 1.
void scale(Context& c, const Words& words) {
    // Stored as given when finite; whatever sizes the cat or its objects reads it through the
    // settings' clamp. The world's settings are not applied again.
    const double value = number(word(words, 1, "1"), 1);
    c.world.store.mutate([value](GameState& s) { s.settings.petScale = value; });
}

void quit(Context& c, const Words& words) {
    if (!c.hooks.quit) return lacking(c, words[0], "the application");
    c.hooks.quit();
}

// Searched in order with the first match used. Each minimum count includes the command word
// itself.
constexpr std::array<Command, 34> commands{{
    {"snapshot", 1, snapshot},
    {"layersnap", 2, layerSnap},
    {"windowsnap", 2, windowSnap},
    {"windows", 2, windows},
    {"record", 2, record},
    {"framedump", 2, frameDump},
    {"perfreset", 1, perfReset},
    {"perf", 2, perf},
    {"state", 2, state},
    {"treat", 1, treat},
    {"toy", 1, toy},
    {"food", 1, food},
    {"object", 1, object},
    {"use", 1, use},
    {"putaway", 1, putAway},
    {"call", 1, call},
    {"nap", 1, nap},
    {"placing", 1, placing},
    {"click", 3, click},
    {"collar", 1, collar},
    {"window", 1, window},
    {"trust", 1, trust},
    {"arrive", 1, arrive},
    {"leave", 1, leave},
    {"bolt", 1, bolt},
    {"stroke", 1, stroke},
    {"mouse", 1, mouse},
    {"mind", 1, mind},
    {"present", 1, present},
    {"focus", 1, focus},
    {"collect", 1, collect},
    {"panel", 1, panel},
    {"scale", 1, scale},
    {"quit", 1, quit},
}};

}  // namespace

// Empty, unknown and too-short lines return true, so the lines after them still run.
bool DebugChannel::run(std::string_view line) {
    const Words words = split(line);
    if (words.empty()) return true;
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.word == words[0]; });
    if (command == commands.end() || words.size() < command->minimumWords) return true;
    Context context{world_, out_, hooks_, log_};
    // The result is false whenever the command was quit, even when the quit hook is missing and
    // only the lacking message was logged.
    command->run(context, words);
    // Nothing after "quit" runs: the program is on its way out.
    return command->run != quit;
}
