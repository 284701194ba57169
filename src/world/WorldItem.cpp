#include "world/WorldItem.h"

#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "world/Keys.h"

WorldItem::WorldItem(Kind kind, std::string emoji, Point at, Vec velocity)
    : key(Keys::next()),
      kind(std::move(kind)),
      emoji(std::move(emoji)),
      pos(at),
      vel(velocity),
      wobble(Draw::closed(systemRandom(), 0.0, 10.0)),
      frontKey(Keys::next()) {}
