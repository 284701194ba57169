/*
 * Reads the one-line outline text, shaped like [[y,x,x,...],[y,x,...]], back into rows of ints,
 * with the y first in each row; any bad bracket, number or short row makes the whole result empty.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/NumberText.h"

// The outline text read back: one list per row entry, its y value first.
inline std::optional<std::vector<std::vector<int>>> parseOutline(std::string_view text) {
    // The text "[]" passes these checks and gives no rows, which the caller tests for.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::vector<std::vector<int>> rows;
    std::size_t i = 1;
    while (i < text.size() - 1) {
        if (text[i] == ',') ++i;
        if (text[i] != '[') return std::nullopt;
        const std::size_t end = text.find(']', i);
        if (end == std::string_view::npos) return std::nullopt;
        std::vector<int> row;
        std::string_view inner = text.substr(i + 1, end - i - 1);
        while (!inner.empty()) {
            const std::size_t comma = inner.find(',');
            const auto value = NumberText::parseInt(inner.substr(0, comma));
            if (!value) return std::nullopt;
            row.push_back(static_cast<int>(*value));
            // Splitting "3,10,5" takes 3, then 10, then 5; the last piece has no comma and ends
            // the row.
            inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
        }
        // A row needs its y and at least one x.
        if (row.size() < 2) return std::nullopt;
        rows.push_back(row);
        i = end + 1;
    }
    return rows;
}
