/*
 * Chooses the find an arriving cat brings from the catalogue, filtered by trust stage and by the
 * context's flags, preferring finds not yet on the shelf.
 */
#include "model/FindContext.h"

#include <vector>

#include "model/Draw.h"

namespace {

bool matches(const Find::Source& source, const FindContext& context) {
    switch (source.kind) {
        case Find::Source::Kind::anywhere: return true;
        case Find::Source::Kind::category: return source.category == context.category;
        case Find::Source::Kind::night: return context.night;
        case Find::Source::Kind::dawn: return context.dawn;
        case Find::Source::Kind::music: return context.music;
    }
    // Reached only for a Kind value outside the enumerators.
    return false;
}

}  // namespace

std::optional<Find> FindContext::pick(TrustStage stage, const std::map<std::string, std::int64_t>& shelf,
                                      SeededRNG& rng) const {
    std::vector<const Find*> eligible;
    for (const Find& find : Find::all()) {
        if (find.from <= stage && matches(find.source, *this)) eligible.push_back(&find);
    }
    std::vector<const Find*> pool;
    for (const Find* find : eligible) {
        if (!shelf.contains(find->id)) pool.push_back(find);
    }
    // When every eligible find is already shelved, repeats are allowed again.
    if (pool.empty()) pool = eligible;

    // special is a subset of pool, so on a true boolean only those are drawn from.
    std::vector<const Find*> special;
    for (const Find* find : pool) {
        if (find->source.kind != Find::Source::Kind::anywhere) special.push_back(find);
    }
    // The boolean is drawn only when there are special finds: a word drawn anyway would
    // change every later draw.
    if (!special.empty() && Draw::boolean(rng)) return **Draw::element(rng, special);
    const auto chosen = Draw::element(rng, pool);
    // Empty only when no find is eligible at all.
    if (!chosen) return std::nullopt;
    return **chosen;
}
