#include "behaviour/CatActor.h"

#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "world/Glyphs.h"
#include "world/Keys.h"
#include "world/World.h"

namespace {

// U+1F408 CAT
constexpr const char* catEmoji = "\xF0\x9F\x90\x88";
constexpr double emojiPoints = 64;

} // namespace

double CatActor::baseSize(LifeStage stage) {
    switch (stage) {
    case LifeStage::baby: return 60.48;
    case LifeStage::child: return 77.76;
    case LifeStage::teen: return 93.96;
    case LifeStage::adult: return 108;
    }
    return 93.96;
}

CatActor::CatActor(const Uuid& id, World& world, Point at)
    : id(id),
      world(world),
      pos(at),
      time(Draw::closed(systemRandom(), 0.0, 100.0)),
      petKey(Keys::next()),
      carryKey(Keys::next()),
      collarKey(Keys::next()),
      charmKey(Keys::next()) {}

Cat CatActor::cat() const {
    if (const auto& c = world.store.state().cat) return *c;
    Cat stand;
    stand.id = id;
    stand.stage = LifeStage::teen;
    return stand;
}

double CatActor::size() const {
    const GameState& state = world.store.state();
    const Cat c = cat();
    return baseSize(c.stage) * c.dna.sizeFactor * state.settings.petScale;
}

Point CatActor::head() const { return {pos.x, pos.y + size() * topHeight}; }

Rect CatActor::hitRect() const {
    const double s = size();
    return {pos.x - s / 2, pos.y, s, topHeight * s};
}

void CatActor::update(double dt) { time += dt; }

void CatActor::run(std::shared_ptr<Behavior>) {}

void CatActor::stopBehavior() {}

void CatActor::appendSprites(std::vector<Sprite>& out) const {
    ImageRef image = Glyphs::emoji(catEmoji, emojiPoints);
    if (!image) return;  // no emoji font or no GUI: nothing to show
    const double s = size();
    Sprite sprite;
    sprite.key = petKey;
    sprite.image = std::move(image);
    sprite.frame = {pos.x - s / 2, pos.y, s, s};
    sprite.z = z;
    out.push_back(std::move(sprite));
}
