// What the world tells the brain and the views about the moment: whether the user is busy,
// the situation flags for the cat's wants, whether the visit is over, and the status line.
// All computed on each read; nothing is kept.

#include <string>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "behaviour/ItemBehaviors.h"
#include "world/AsciiLower.h"
#include "world/World.h"
#include "world/WorldItem.h"

// Focus holds if any one of these is true: the debug flag, a typing rate above 1.5, the microphone
// in use, or an app category of call.
bool World::isFocused() const {
    return debugFocus || sensors.typingRate > 1.5 || sensors.micInUse || sensors.category == AppCategory::call;
}

// Quiet only when the user seems busy and the settings ask for quiet while working.
bool World::keepsQuiet() const { return isFocused() && store.state().settings.quietWhileWorking; }

// Built fresh on every call. Night means an hour under 6 or over 22, so hour 22 is still day and
// 23 is night. The user counts as present when idle under 60 seconds. Coming over and roaming need
// both their setting and a stage past visitor.
Mind::Situation World::situation() const {
    const Settings& settings = store.state().settings;
    const TrustStage s = stage();
    Mind::Situation out;
    out.night = sensors.hour < 6 || sensors.hour > 22;
    out.userPresent = debugPresent || sensors.idleSeconds < 60;
    out.keepsQuiet = keepsQuiet();
    out.inCall = sensors.micInUse || sensors.category == AppCategory::call;
    out.mayComeToYou = settings.comesToYou && s > TrustStage::visitor;
    out.mayRoam = settings.roamWindows && s > TrustStage::visitor;
    out.acquainted = s > TrustStage::stranger;
    return out;
}

// Every hold must be clear before the visit ends: the leave time has been reached, the last stroke
// was more than 30 seconds ago, a friendly cat's stay-around setting does not apply, no toy lies
// out, and no unrefused food is waiting. Food stops holding the visit while a present cat's "full"
// cooldown runs, but with no cat it always holds.
bool World::visitIsOver() const {
    if (!leaveAt || time < *leaveAt) return false;
    if (!(time - lastStroke > 30)) return false;
    if (!onErrand && store.state().settings.staysAround && stage() > TrustStage::visitor) return false;
    const std::shared_ptr<CatActor> cat = actor;
    for (const std::shared_ptr<WorldItem>& item : items) {
        if (item->toy()) return false;
        if (item->food() && !item->refused && (!cat || cat->cooldownOver("full"))) return false;
    }
    return true;
}

namespace {

// The scratch, drink, nibble and knock-over uses share one line that carries the lowercased object
// name.
std::string objectStatus(const DeskObject& object) {
    switch (object.use) {
    case DeskObject::Use::sitIn: return "In the box.";
    case DeskObject::Use::sleepOn: return "On the cushion.";
    case DeskObject::Use::bask: return "In the sun.";
    case DeskObject::Use::watch: return "Watching the goldfish.";
    case DeskObject::Use::scratch:
    case DeskObject::Use::drink:
    case DeskObject::Use::nibble:
    case DeskObject::Use::knockOver: return "Busy with the " + asciiLower(object.name) + ".";
    }
    return "Around.";
}

// Kinds with no line of their own give nullopt, so statusLine falls through to the feeling.
std::optional<std::string> behaviorStatus(const Behavior& b) {
    switch (b.kind()) {
    case Behavior::Kind::sleep: return "Asleep.";
    case Behavior::Kind::eat: return "Eating.";
    case Behavior::Kind::play:
    case Behavior::Kind::chaseCursor: return "Playing.";
    // Relies on a behaviour of kind useObject being a UseObjectB.
    case Behavior::Kind::useObject: return objectStatus(static_cast<const UseObjectB&>(b).object);
    case Behavior::Kind::bid: return "Trying to get your attention.";
    case Behavior::Kind::hunt: return "Hunting something.";
    case Behavior::Kind::sulk: return "Sulking.";
    case Behavior::Kind::leave: return "Heading off.";
    case Behavior::Kind::arrive: return "Just arriving.";
    default: return std::nullopt;
    }
}

} // namespace

// Checked in order: no saved cat, the cat away, its behaviour's line, then any feeling other than
// "Content.", and last where it stands.
std::string World::statusLine() const {
    const auto& saved = store.state().cat;
    if (!saved) return "Nothing here yet.";
    const std::shared_ptr<CatActor> cat = actor;
    if (!cat) return "Out somewhere. It'll be back.";
    if (cat->behavior)
        if (std::optional<std::string> text = behaviorStatus(*cat->behavior)) return *text;
    // A saved cat without a mind is read as a default Mind.
    const std::string_view feeling = saved->mind.value_or(Mind()).feeling();
    if (feeling != "Content.") return std::string(feeling);
    return cat->surface.windowId ? "Up on one of your windows." : "Around.";
}
