/*
 * Holds the fixed catalogue of finds and looks them up by id. FindContext::pick filters this list
 * in order and draws an index into what remains, so the order and the sources here decide what a
 * given seed brings.
 */
#include "model/Find.h"

const std::vector<Find>& Find::all() {
    // The 28 entries: fifteen anywhere finds grouped by rising trust stage, then nine tied to an
    // application category, then one for music, two for night and one for dawn. Fields are id,
    // emoji, name, note, source and first stage. A Source built from Kind alone keeps the category
    // at other, which matches ignores for every kind but category. Reordering, inserting or
    // removing an entry shifts the indices drawn from and so changes which find a seed yields; any
    // source other than anywhere also puts the find into the special set that pick prefers half
    // the time.
    static const std::vector<Find> list{
        {"bottlecap", "🧢", "Bottle cap", "Well, a cap. It tried.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"feather", "🪶", "Feather", "No sign of the rest of the bird.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"leaf", "🍂", "Leaf", "Carried a long way, for a leaf.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"button", "🔘", "Button", "Check your coat.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"pebble", "🪨", "Pebble", "It looked at this for an hour first.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"acorn", "🌰", "Acorn", "Stolen from someone smaller.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"sock", "🧦", "One sock", "So that's where they go.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"string", "🧵", "Bit of string", "Its favourite. It's letting you hold it.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::visitor},
        {"key", "🗝️", "Old key", "Opens something, somewhere.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::regular},
        {"coin", "🪙", "Foreign coin", "It's been further than you thought.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::regular},
        {"mouse", "🐭", "Mouse", "Don't ask. It's very proud.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::regular},
        {"clover", "🍀", "Four-leaf clover", "Chewed, slightly.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::friend_},
        {"ring", "💍", "Somebody's ring", "Somebody is having a bad day.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::friend_},
        {"crown", "👑", "Tiny crown", "It didn't say where from.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::shadow},
        {"photo", "🖼️", "Photo of you", "It won't say how long it's had this.", Find::Source{Find::Source::Kind::anywhere}, TrustStage::shadow},
        {"bug", "🪲", "Bug", "Found in your code. Mostly alive.", Find::Source::in(AppCategory::code), TrustStage::visitor},
        {"duck", "🦆", "Rubber duck", "Listens better than most.", Find::Source::in(AppCategory::code), TrustStage::visitor},
        {"brush", "🖌️", "Dry brush", "There's paint on its paws too.", Find::Source::in(AppCategory::art), TrustStage::visitor},
        {"paperclip", "📎", "Paperclip", "Looks like you're writing something.", Find::Source::in(AppCategory::writing), TrustStage::visitor},
        {"pencil", "✏️", "Chewed pencil", "Not by the cat. Probably.", Find::Source::in(AppCategory::writing), TrustStage::visitor},
        {"bookmark", "🔖", "Lost bookmark", "From one of the forty tabs.", Find::Source::in(AppCategory::browser), TrustStage::visitor},
        {"envelope", "✉️", "Unread letter", "One more can't hurt.", Find::Source::in(AppCategory::chat), TrustStage::visitor},
        {"die", "🎲", "Lucky die", "It always lands on the good side.", Find::Source::in(AppCategory::game), TrustStage::visitor},
        {"popcorn", "🍿", "Piece of popcorn", "Fell behind the sofa, last season.", Find::Source::in(AppCategory::video), TrustStage::visitor},
        {"earbud", "🎧", "One earbud", "It's been listening in.", Find::Source{Find::Source::Kind::music}, TrustStage::visitor},
        {"moth", "🦋", "Moth", "Your screen's the only light on.", Find::Source{Find::Source::Kind::night}, TrustStage::visitor},
        {"moonstone", "🌙", "Bit of moon", "Stays up late, like some people.", Find::Source{Find::Source::Kind::night}, TrustStage::visitor},
        {"worm", "🪱", "Worm", "The early cat.", Find::Source{Find::Source::Kind::dawn}, TrustStage::visitor},
    };
    return list;
}

// Matches on id only, as equality does, and returns a copy; GameState::findsBrought relies on a
// none here to skip shelf keys that name no catalogue find.
std::optional<Find> Find::byID(std::string_view id) {
    for (const Find& find : all()) {
        if (find.id == id) return find;
    }
    return std::nullopt;
}
