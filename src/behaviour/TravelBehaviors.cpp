#include "behaviour/TravelBehaviors.h"

std::optional<Expression> IdleB::expression() const {
    if (flavor == Flavor::yawn && elapsed < 1.1) return Expression::sleepy;
    return std::nullopt;
}

std::optional<CatClip> IdleB::catClip() const {
    switch (flavor) {
    case Flavor::look: return std::nullopt;
    case Flavor::watch: return CatClip::attentive;
    case Flavor::yawn: return CatClip::yawn;
    // The long poses stand for their last moments, so that the cat is up when they end.
    case Flavor::stretch: return elapsed < duration - 0.5 ? CatClip::stretch : CatClip::stand;
    case Flavor::sit: return CatClip::sit;
    case Flavor::groom: return CatClip::groom;
    case Flavor::loaf: return CatClip::loaf;
    case Flavor::arch: return elapsed < duration - 0.4 ? CatClip::arch : CatClip::stand;
    case Flavor::sprawl: return CatClip::sprawl;
    case Flavor::roll: return CatClip::roll;
    case Flavor::scratch: return CatClip::scratch;
    case Flavor::shake: return CatClip::shake;
    case Flavor::knead: return CatClip::knead;
    case Flavor::groove: return CatClip::groove;
    }
    return std::nullopt;
}

bool IdleB::watchesCursor() const {
    return flavor == Flavor::look || flavor == Flavor::watch || flavor == Flavor::sit || flavor == Flavor::loaf;
}

std::optional<Expression> ClimbB::expression() const {
    if (phase == Phase::climbing) return Expression::focus;
    return std::nullopt;
}

std::optional<CatClip> ClimbB::catClip() const {
    if (phase == Phase::climbing) return CatClip::climb;
    return std::nullopt;
}

std::optional<Expression> LeaveB::expression() const {
    if (bolting) return Expression::scared;
    return std::nullopt;
}
