/*
 * Converts a journal entry to and from its saved JSON object; all four keys are required on
 * reading, and a missing, null or mistyped one throws DecodeError.
 */
#include "model/JournalEntry.h"

Json::Value JournalEntry::toJson() const {
    return {{"id", id.toJson()}, {"date", Json::dateValue(date)}, {"day", day}, {"text", text}};
}

JournalEntry JournalEntry::fromJson(const Json::Value& v) {
    Json::requireObject(v, "JournalEntry");
    JournalEntry e;
    e.id = Uuid::fromJson(Json::reqField(v, "id"));
    e.date = Json::reqDate(v, "date");
    e.day = Json::reqInt(v, "day");
    e.text = Json::reqString(v, "text");
    return e;
}
