#pragma once

#include <cstdint>
#include <string>

#include "model/Date.h"
#include "model/Json.h"
#include "model/Uuid.h"

// One dated line of the journal.
struct JournalEntry {
    Uuid id;
    Date date;
    std::int64_t day = 1;  // day of the acquaintance; 1 when there was no cat
    std::string text;

    bool operator==(const JournalEntry&) const = default;

    Json::Value toJson() const;
    static JournalEntry fromJson(const Json::Value& value);
};
