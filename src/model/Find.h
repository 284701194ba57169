#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AppCategory.h"
#include "model/TrustStage.h"

// A small thing the cat may bring; the shelf counts finds by id. Identity is the id alone.
struct Find {
    // Where or when it can turn up; `category` is only meaningful for Kind::category.
    struct Source {
        enum class Kind { category, anywhere, night, dawn, music };
        Kind kind = Kind::anywhere;
        AppCategory category = AppCategory::other;

        static Source in(AppCategory category) { return {Kind::category, category}; }
        bool operator==(const Source&) const = default;
    };

    std::string id;
    std::string emoji;
    std::string name;
    std::string note;  // shown when the find is collected
    Source source;
    TrustStage from = TrustStage::visitor;

    bool operator==(const Find& other) const { return id == other.id; }

    // The 28 finds in catalogue order.
    static const std::vector<Find>& all();
    static std::optional<Find> byID(std::string_view id);
};

template <>
struct std::hash<Find> {
    std::size_t operator()(const Find& find) const noexcept { return std::hash<std::string>{}(find.id); }
};
