/*
 * Reads typed values out of parsed JSON under strict rules, and writes numbers only when they are
 * finite. Required readers go through optField, which first checks that the container is an
 * object. Each failure throws DecodeError naming the key or record and the problem, as in "day:
 * expected an integer".
 */
#include "model/Json.h"

#include <cmath>
#include <limits>

namespace Json {

namespace {

// The message reads "what: problem".
[[noreturn]] void fail(std::string_view what, std::string_view problem) {
    throw DecodeError(std::string(what) + ": " + std::string(problem));
}

// A float holding an integral value within [lo, hi], exactly.
bool integralFloat(double x, double lo, double hi) {
    // 3.0 passes; 3.5, NaN and infinities fail.
    return std::isfinite(x) && std::trunc(x) == x && x >= lo && x <= hi;
}

}  // namespace

const Value& requireObject(const Value& value, std::string_view what) {
    if (!value.is_object()) fail(what, "expected an object");
    return value;
}

const Value& reqField(const Value& object, std::string_view key) {
    const Value* v = optField(object, key);
    // A present null counts as missing.
    if (!v) fail(key, "missing");
    return *v;
}

const Value* optField(const Value& object, std::string_view key) {
    // The key names the error when the container is not an object.
    requireObject(object, key);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

double asDouble(const Value& value, std::string_view what) {
    if (value.is_number_float()) return value.get_ref<const double&>();
    // nlohmann reports unsigned values as integers too, so they are excluded here and read by the
    // next line.
    if (value.is_number_integer() && !value.is_number_unsigned()) return static_cast<double>(value.get_ref<const std::int64_t&>());
    if (value.is_number_unsigned()) return static_cast<double>(value.get_ref<const std::uint64_t&>());
    fail(what, "expected a number");
}

std::int64_t asInt(const Value& value, std::string_view what) {
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get_ref<const std::uint64_t&>();
        // 2^64-1 stored unsigned is refused instead of wrapping to a negative number.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) fail(what, "integer out of range");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get_ref<const std::int64_t&>();
    if (value.is_number_float()) {
        const double x = value.get_ref<const double&>();
        // 2^63 itself is out of range; the largest double below it is integral.
        if (!integralFloat(x, -0x1p63, 0x1p63) || x == 0x1p63) fail(what, "expected an integer");
        return static_cast<std::int64_t>(x);
    }
    fail(what, "expected an integer");
}

std::uint32_t asU32(const Value& value, std::string_view what) {
    if (value.is_number_float()) {
        const double x = value.get_ref<const double&>();
        // Floats take their own path: 4294967295.0 passes, 4294967296.0, -1.0 and 1.5 fail.
        if (!integralFloat(x, 0, 4294967295.0)) fail(what, "expected an unsigned 32-bit integer");
        return static_cast<std::uint32_t>(x);
    }
    if (!value.is_number_integer()) fail(what, "expected an unsigned 32-bit integer");
    const std::int64_t i = asInt(value, what);
    // -1 and 4294967296 are refused; asInt has already refused anything beyond 64-bit range.
    if (i < 0 || i > 4294967295) fail(what, "unsigned 32-bit integer out of range");
    return static_cast<std::uint32_t>(i);
}

bool asBool(const Value& value, std::string_view what) {
    if (!value.is_boolean()) fail(what, "expected a boolean");
    return value.get_ref<const bool&>();
}

std::string asString(const Value& value, std::string_view what) {
    if (!value.is_string()) fail(what, "expected a string");
    return value.get_ref<const std::string&>();
}

std::optional<double> optDouble(const Value& o, std::string_view key) {
    const Value* v = optField(o, key);
    if (!v) return std::nullopt;
    return asDouble(*v, key);
}

std::optional<std::int64_t> optInt(const Value& o, std::string_view key) {
    const Value* v = optField(o, key);
    if (!v) return std::nullopt;
    return asInt(*v, key);
}

std::optional<bool> optBool(const Value& o, std::string_view key) {
    const Value* v = optField(o, key);
    if (!v) return std::nullopt;
    return asBool(*v, key);
}

std::optional<std::string> optString(const Value& o, std::string_view key) {
    const Value* v = optField(o, key);
    if (!v) return std::nullopt;
    return asString(*v, key);
}

Value number(double x) {
    // NaN or an infinity throws EncodeError here instead of reaching the writer.
    if (!std::isfinite(x)) throw EncodeError("a number that is not finite cannot be saved");
    return Value(x);
}

}  // namespace Json
