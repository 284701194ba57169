#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/Mind.h"
#include "model/Temperament.h"
#include "model/TrustStage.h"

class CatActor;
class World;
class WorldItem;

// Chooses what the cat does next and breaks in when something more pressing comes up. It keeps
// nothing between choices; it reads the world and the cat, and remembers through the actor's
// cooldowns and plan.
class Brain {
public:
    // A menu entry: a weight of at least 0 and what it starts.
    using Option = std::pair<double, std::function<void()>>;

    // Where every chance the brain takes comes from: the system generator's words, except that
    // words put in `script` come first, one a draw, so that a test can pin each choice.
    struct Chances {
        std::deque<std::uint64_t> script;
        std::uint64_t next();
    };

    explicit Brain(World& world) : world(&world) {}

    // When no behaviour runs: runs the next one (or leaves the cat without one).
    void choose(CatActor& cat);
    // Every 0.2 s of world time while the cat is on screen.
    void checkInterrupts(CatActor& cat);
    // Sends the cat to sleep for the seconds, where it sleeps best.
    void nap(CatActor& cat, double seconds);
    // The pointer is close enough, or fast enough, to scare off a cat that trusts this little.
    bool shouldBolt(const CatActor& cat, TrustStage stage) const;

    // Runs one option, with a chance in proportion to its weight; nothing when the weights sum
    // to 0 or less.
    void weighted(const std::vector<Option>& options);

    void chooseAsStranger(CatActor& cat);
    void chooseWhileYouWork(CatActor& cat);
    void lounge(CatActor& cat, TrustStage stage);
    void goToSleep(CatActor& cat, const Mind& mind, const Temperament& nature);
    void zoom(CatActor& cat);
    void hopSomewhere(CatActor& cat, bool preferFront);
    // True when it started something.
    bool reactToMusic(CatActor& cat, const Temperament& nature);
    // The desk objects the cat may use now, in the world's order.
    std::vector<std::shared_ptr<WorldItem>> usableObjects(const CatActor& cat) const;
    // The first of those to sleep on, or none.
    std::shared_ptr<WorldItem> sleepingPlace(const CatActor& cat) const;
    void useObject(CatActor& cat, const std::vector<std::shared_ptr<WorldItem>>& from);
    void wander(CatActor& cat, double speed);
    void walkAwayFromCursor(CatActor& cat);

    World* world;  // non-owning: the world outlives its brain
    Chances chances;

private:
    // Uniform over lo to hi, both included.
    double uniform(double lo, double hi);
    // The same for ends that come from screen geometry and may arrive in either order.
    double between(double a, double b);
    // +1 or -1, even odds.
    double side();
};
