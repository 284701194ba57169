/*
 * Parses the XSETTINGS property blob with a bounds-checked cursor and extracts one integer
 * setting. Reader decodes fixed-width unsigned values in the byte order named by the blob's first
 * byte. integer() walks every setting record in sequence, so a truncation or unknown type anywhere
 * rejects the whole blob.
 */
#include "platform/x11/XSettings.h"

#include <cstddef>

namespace platform::XSettings {

namespace {

enum Type : std::uint8_t { integerType = 0, stringType = 1, colorType = 2 };

// A cursor over the blob that refuses to move past its end.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, bool bigEndian) : data(data), bigEndian(bigEndian) {}

    bool skip(std::size_t n) {
        // Written as n > size - at, which cannot overflow because at never exceeds size. A failed
        // call leaves the cursor where it was.
        if (n > data.size() - at) return false;
        at += n;
        return true;
    }
    std::optional<std::uint32_t> card(std::size_t width) {
        if (width > data.size() - at) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // Example, width 2 over bytes 0x34 0x12: little-endian reads index 1 then 0, giving
            // 0x1234, while big-endian reads index 0 then 1, giving 0x3412.
            const std::uint32_t byte = data[at + (bigEndian ? i : width - 1 - i)];
            v = v << 8 | byte;
        }
        at += width;
        return v;
    }
    std::optional<std::string_view> bytes(std::size_t n) {
        if (n > data.size() - at) return std::nullopt;
        std::string_view s(reinterpret_cast<const char*>(data.data() + at), n);
        at += n;
        return s;
    }

private:
    std::span<const std::uint8_t> data;
    bool bigEndian;
    std::size_t at = 0;
};

// Bytes up to the next multiple of four: 5 gives 3, 8 gives 0.
constexpr std::size_t padding(std::size_t n) { return (4 - n % 4) % 4; }

}  // namespace

std::optional<std::int32_t> integer(std::span<const std::uint8_t> blob, std::string_view name) {
    if (blob.empty() || blob[0] > 1) return std::nullopt;  // 0 = LSB first, 1 = MSB first
    Reader in(blob, blob[0] == 1);
    if (!in.skip(4) || !in.card(4)) return std::nullopt;  // byte order, padding, serial
    const auto count = in.card(4);
    if (!count) return std::nullopt;

    std::optional<std::int32_t> found;
    bool foundOtherType = false;
    // Each setting takes at least 12 bytes, so a count too large runs out of blob and fails.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = in.card(1);
        if (!type || !in.skip(1)) return std::nullopt;
        const auto nameLength = in.card(2);
        if (!nameLength) return std::nullopt;
        const auto settingName = in.bytes(*nameLength);
        if (!settingName || !in.skip(padding(*nameLength)) || !in.card(4)) return std::nullopt;  // serial
        switch (*type) {
        case integerType: {
            const auto value = in.card(4);
            if (!value) return std::nullopt;
            // If the name appears twice as an integer, the last value wins.
            if (*settingName == name) found = static_cast<std::int32_t>(*value);
            break;
        }
        case stringType: {
            const auto length = in.card(4);
            if (!length || !in.skip(*length) || !in.skip(padding(*length))) return std::nullopt;
            if (*settingName == name) foundOtherType = true;
            break;
        }
        case colorType:
            if (!in.skip(8)) return std::nullopt;
            if (*settingName == name) foundOtherType = true;
            break;
        default:
            return std::nullopt;
        }
    }
    // If the name appears under a string or color type anywhere, the result is nullopt even when
    // an integer under that name was also seen.
    if (foundOtherType) return std::nullopt;
    return found;
}

}  // namespace platform::XSettings
