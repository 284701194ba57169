#include "behaviour/ItemBehaviors.h"

#include "world/WorldItem.h"

// ---- eating ----------------------------------------------------------------------------------

EatB::EatB(std::shared_ptr<WorldItem> food) : item(std::move(food)) {
    const Food* f = item ? item->food() : nullptr;
    totalBites = f ? f->bites : 3;
}

std::optional<Expression> EatB::expression() const {
    if (refusing) return Expression::disgust;
    if (arrived) return Expression::chew;
    return Expression::focus;
}

std::optional<CatClip> EatB::catClip() const {
    if (sniffing > 0) return CatClip::sniff;
    if (arrived) return CatClip::eat;
    return std::nullopt;
}

std::optional<Point> EatB::focus() const {
    if (arrived || !item) return std::nullopt;
    return item->pos;
}

// ---- playing ---------------------------------------------------------------------------------

std::optional<CatClip> PlayB::catClip() const {
    if (swatTime > 0) return CatClip::bat;
    return std::nullopt;
}

std::optional<Point> PlayB::focus() const {
    if (!item) return std::nullopt;
    return item->pos;
}

// ---- pouncing --------------------------------------------------------------------------------

std::optional<CatClip> PounceB::catClip() const {
    if (launched) return std::nullopt;
    return stalking ? CatClip::stalk : CatClip::wiggle;
}

// ---- desk objects ----------------------------------------------------------------------------

std::shared_ptr<UseObjectB> UseObjectB::make(std::shared_ptr<WorldItem> item, double seconds, bool sleeping) {
    if (!item) return nullptr;
    const WorldItem::PlacedDeskObject* placed = item->deskObject();
    if (!placed) return nullptr;
    const DeskObject object = placed->object;
    return std::make_shared<UseObjectB>(Token{}, std::move(item), object, seconds, sleeping);
}

UseObjectB::UseObjectB(Token, std::shared_ptr<WorldItem> item, DeskObject object, double seconds, bool sleeping)
    : item(std::move(item)), seconds(seconds), sleeping(sleeping), object(std::move(object)) {}

std::optional<Expression> UseObjectB::expression() const {
    if (phase != Phase::using_) return std::nullopt;
    if (sleeping) return Expression::asleep;
    switch (object.use) {
    case DeskObject::Use::drink:
    case DeskObject::Use::nibble: return Expression::chew;
    case DeskObject::Use::watch: return Expression::focus;
    default: return std::nullopt;
    }
}

std::optional<CatClip> UseObjectB::catClip() const {
    if (phase == Phase::swinging) return CatClip::bat;
    if (phase != Phase::using_) return std::nullopt;
    if (sleeping) return CatClip::sleep;
    switch (object.use) {
    case DeskObject::Use::sitIn:
    case DeskObject::Use::sleepOn: return CatClip::loaf;
    case DeskObject::Use::scratch: return CatClip::scratch;
    case DeskObject::Use::drink:
    case DeskObject::Use::nibble: return CatClip::eat;
    case DeskObject::Use::bask: return CatClip::sprawl;
    case DeskObject::Use::watch: return CatClip::attentive;
    case DeskObject::Use::knockOver: return std::nullopt;  // it bats while swinging
    }
    return std::nullopt;
}

// ---- hunting ---------------------------------------------------------------------------------

std::optional<Expression> HuntB::expression() const {
    switch (phase) {
    case Phase::eating: return Expression::chew;
    case Phase::missed: return std::nullopt;
    default: return Expression::focus;
    }
}

std::optional<CatClip> HuntB::catClip() const {
    switch (phase) {
    case Phase::stalking: return CatClip::stalk;
    case Phase::wiggling: return CatClip::wiggle;
    case Phase::leaping: return std::nullopt;
    case Phase::eating: return CatClip::eat;
    case Phase::missed: return CatClip::shake;
    }
    return std::nullopt;
}

std::optional<Point> HuntB::focus() const {
    if (phase == Phase::stalking || phase == Phase::wiggling || phase == Phase::leaping) return Point{targetX, preyY};
    return std::nullopt;
}
