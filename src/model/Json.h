#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/EnumNames.h"

// Strict typed access to saved records. A record is a JSON object; a required key must be
// present, not null and of its type; an optional key may be missing or null; unknown keys
// are ignored. Nothing is converted silently: every read checks the JSON type first, and
// any violation throws DecodeError. Writers refuse what could not be read back.
namespace Json {

using Value = nlohmann::json;

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value itself, checked to be an object.
const Value& requireObject(const Value& value, std::string_view what);

// The value under key: present and not null, else DecodeError. optField gives null for a
// missing or null key.
const Value& reqField(const Value& object, std::string_view key);
const Value* optField(const Value& object, std::string_view key);

// Conversions of one value. Any JSON number is a double; an integer is a JSON integer in
// range or a float that holds an integral value in range exactly.
double asDouble(const Value& value, std::string_view what);
std::int64_t asInt(const Value& value, std::string_view what);
std::uint32_t asU32(const Value& value, std::string_view what);
bool asBool(const Value& value, std::string_view what);
std::string asString(const Value& value, std::string_view what);

template <class E>
E asEnum(const Value& value, std::string_view what) {
    if (!value.is_string()) throw DecodeError(std::string(what) + ": expected a string");
    const auto e = fromRaw<E>(value.get_ref<const std::string&>());
    if (!e) throw DecodeError(std::string(what) + ": unknown value");
    return *e;
}

// Enumerations whose enumerators are their raw integers first .. first + count - 1.
template <class E>
E asIntEnum(const Value& value, std::string_view what, std::int64_t first, std::int64_t count) {
    const std::int64_t raw = asInt(value, what);
    if (raw < first || raw >= first + count) throw DecodeError(std::string(what) + ": unknown value");
    return static_cast<E>(raw);
}

inline double reqDouble(const Value& o, std::string_view key) { return asDouble(reqField(o, key), key); }
inline std::int64_t reqInt(const Value& o, std::string_view key) { return asInt(reqField(o, key), key); }
inline std::uint32_t reqU32(const Value& o, std::string_view key) { return asU32(reqField(o, key), key); }
inline bool reqBool(const Value& o, std::string_view key) { return asBool(reqField(o, key), key); }
inline std::string reqString(const Value& o, std::string_view key) { return asString(reqField(o, key), key); }
template <class E>
E reqEnum(const Value& o, std::string_view key) {
    return asEnum<E>(reqField(o, key), key);
}

std::optional<double> optDouble(const Value& o, std::string_view key);
std::optional<std::int64_t> optInt(const Value& o, std::string_view key);
std::optional<bool> optBool(const Value& o, std::string_view key);
std::optional<std::string> optString(const Value& o, std::string_view key);

// A record decoded by T::fromJson, or none when the key is missing or null.
template <class T>
std::optional<T> optRecord(const Value& o, std::string_view key) {
    const Value* v = optField(o, key);
    if (!v) return std::nullopt;
    return T::fromJson(*v);
}

// A finite number as JSON; NaN and infinities throw EncodeError (nlohmann would write null).
Value number(double x);

template <class E>
Value enumValue(E e) {
    return Value(std::string(rawValue(e)));
}

}  // namespace Json
