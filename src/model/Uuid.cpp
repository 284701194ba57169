/*
 * Makes, parses and prints 16-byte identifiers. random() fills the bytes from two 64-bit words of
 * the shared system generator, most significant byte first, then stamps the version and variant
 * bits. parse() reads 32 hex digits between fixed hyphens, and text() writes the upper-case
 * 8-4-4-4-12 form. A lower-case string therefore prints back in upper case.
 */
#include "model/Uuid.h"

#include "model/SystemRandom.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Indices of the hyphens in the 36-character form, which split the digits into groups of 8, 4, 4,
// 4 and 12.
bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Uuid Uuid::random() {
    Uuid id;
    SeededRNG& rng = systemRandom();
    for (int word = 0; word < 2; ++word) {
        const std::uint64_t w = rng.next();
        // Byte 0 of each half takes bits 63 to 56 of the word, byte 7 takes bits 7 to 0.
        for (int i = 0; i < 8; ++i) id.bytes[word * 8 + i] = static_cast<std::uint8_t>(w >> (56 - 8 * i));
    }
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid id;
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int v = hexValue(text[i]);
        if (v < 0) return std::nullopt;
        // Even nibbles fill a byte's high half and odd nibbles its low half. The bytes start
        // zeroed, so OR is enough. For example, "A" then "5" give byte 0xA5.
        id.bytes[nibble / 2] = static_cast<std::uint8_t>(id.bytes[nibble / 2] | (nibble % 2 == 0 ? v << 4 : v));
        ++nibble;
    }
    return id;
}

std::string Uuid::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12 digit groups.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

Uuid Uuid::fromJson(const Json::Value& value) {
    const auto id = parse(Json::asString(value, "uuid"));
    // Malformed text is a decode error, never an empty id.
    if (!id) throw Json::DecodeError("uuid: malformed");
    return *id;
}

std::size_t std::hash<Uuid>::operator()(const Uuid& id) const noexcept {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));
}
