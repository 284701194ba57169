/*
 * Tests the platform's activity parsers against fixtures built in the test itself. It covers the
 * power-supply rule over temporary folders of attribute files, the XSETTINGS integer lookup over
 * hand-built blobs in both byte orders and in broken forms, the /proc/stat cpu line and the load
 * between two readings, and the suspend-gap detector. SupplyFolder writes one file per attribute
 * and deletes its tree when destroyed, so each case in a loop gets a fresh folder. Blob appends
 * settings in sequence and writes the setting count only in done, after every append.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/x11/PowerSupply.h"
#include "platform/x11/ProcStat.h"
#include "platform/x11/SuspendGap.h"
#include "platform/x11/XSettings.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A power-supply folder made of named supplies, each a map of attribute files.
class SupplyFolder {
public:
    using Supply = std::map<std::string, std::string>;

    explicit SupplyFolder(const std::map<std::string, Supply>& supplies) {
        // The pid and a counter shared by every instance keep each folder name distinct within one
        // run; the remove_all clears any leftover of the same name before the folder is filled.
        root = fs::temp_directory_path() / ("mewbarrow-power-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& [name, attributes] : supplies) {
            fs::create_directories(root / name);
            // Each value gets a trailing newline, so the parser has to cope with one at the end of
            // every attribute.
            for (const auto& [attribute, value] : attributes) std::ofstream(root / name / attribute) << value << "\n";
        }
    }
    ~SupplyFolder() { fs::remove_all(root); }

    fs::path root;

private:
    static inline int counter = 0;
};

// The expected answers show the rule. An online Mains or USB supply means not on battery.
// Otherwise a discharging battery of System scope, or with no scope file, means on battery. A
// Device-scope battery alone, or no supplies at all, gives no answer.
TEST(PowerSupply, RulesOverFixtureFolders) {
    const SupplyFolder::Supply mainsOn{{"type", "Mains"}, {"online", "1"}};
    const SupplyFolder::Supply mainsOff{{"type", "Mains"}, {"online", "0"}};
    const SupplyFolder::Supply usbOn{{"type", "USB"}, {"online", "1"}};
    const SupplyFolder::Supply batteryDischarging{{"type", "Battery"}, {"scope", "System"}, {"status", "Discharging"}};
    const SupplyFolder::Supply batteryUnscoped{{"type", "Battery"}, {"status", "Discharging"}};
    const SupplyFolder::Supply batteryCharging{{"type", "Battery"}, {"status", "Charging"}};
    const SupplyFolder::Supply mouse{{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}};

    struct Case {
        const char* name;
        std::map<std::string, SupplyFolder::Supply> supplies;
        // nullopt is the answer for "cannot tell", kept apart from false.
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"mains online", {{"AC", mainsOn}, {"BAT0", batteryDischarging}}, false},
        {"usb online", {{"usb", usbOn}, {"BAT0", batteryDischarging}}, false},
        {"no mains, battery discharging", {{"BAT0", batteryDischarging}}, true},
        {"battery without scope discharging", {{"BAT1", batteryUnscoped}}, true},
        {"mains offline, battery discharging", {{"AC", mainsOff}, {"BAT0", batteryDischarging}}, true},
        {"mains offline, battery charging", {{"AC", mainsOff}, {"BAT0", batteryCharging}}, false},
        {"only a mouse battery", {{"hid-mouse", mouse}}, std::nullopt},
        {"a desktop with a mouse battery and mains", {{"AC", mainsOn}, {"hid-mouse", mouse}}, false},
        {"no supplies", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SupplyFolder folder(c.supplies);
        EXPECT_EQ(PowerSupply::onBattery(folder.root), c.expected) << c.name;
    }
    // A folder that does not exist answers the same as an empty one.
    EXPECT_EQ(PowerSupply::onBattery("/nonexistent/power_supply"), std::nullopt);
}

// Builds XSETTINGS blobs in either byte order.
class Blob {
public:
    // Header layout: byte 0 is 1 for big-endian or 0 for little-endian, then three zero bytes, a
    // 4-byte serial and a 4-byte setting count at offset 8, so the first setting starts at offset
    // 12.
    explicit Blob(bool bigEndian) : big(bigEndian) {
        bytes = {static_cast<std::uint8_t>(big ? 1 : 0), 0, 0, 0};
        card(4, 7);  // serial
        // Remembers where the zero count placeholder sits so done can overwrite it.
        countAt = bytes.size();
        card(4, 0);
    }
    Blob& integer(const std::string& name, std::int32_t value) {
        head(0, name);
        card(4, static_cast<std::uint32_t>(value));
        // The comma expression counts the setting and returns the Blob so calls chain.
        return ++count, *this;
    }
    Blob& text(const std::string& name, const std::string& value) {
        head(1, name);
        card(4, static_cast<std::uint32_t>(value.size()));
        raw(value);
        return ++count, *this;
    }
    Blob& color(const std::string& name) {
        head(2, name);
        card(4, 0);
        card(4, 0xFFFF);
        return ++count, *this;
    }
    // Works on a copy, so done may be called again; a claimed count replaces the real one to build
    // blobs whose count lies.
    std::vector<std::uint8_t> done(std::optional<std::uint32_t> claimed = std::nullopt) {
        std::vector<std::uint8_t> out = bytes;
        const std::uint32_t n = claimed.value_or(count);
        // Writes the count in the blob's order: a count of 2 gives 02 00 00 00 little-endian and
        // 00 00 00 02 big-endian.
        for (int i = 0; i < 4; ++i) out[countAt + i] = static_cast<std::uint8_t>(n >> (big ? 24 - 8 * i : 8 * i));
        return out;
    }

private:
    // Appends the low width bytes of v, most significant first when big; card(2, 13) gives 00 0D
    // big-endian and 0D 00 little-endian.
    void card(int width, std::uint32_t v) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (big ? 8 * (width - 1 - i) : 8 * i)));
    }
    // Pads the whole buffer to a multiple of four; every field before a name or string leaves the
    // buffer aligned, so this pads just that value, e.g. the 7-byte "Xft/DPI" gets one zero.
    void raw(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4) bytes.push_back(0);
    }
    // Each setting starts with a type byte (0 integer, 1 string, 2 colour as this builder writes
    // them), a zero byte, a 2-byte name length, the padded name and a 4-byte serial.
    void head(std::uint8_t type, const std::string& name) {
        bytes.push_back(type);
        bytes.push_back(0);
        card(2, static_cast<std::uint32_t>(name.size()));
        raw(name);
        card(4, 3);  // last-change serial
    }

    bool big;
    std::vector<std::uint8_t> bytes;
    std::size_t countAt = 0;
    std::uint32_t count = 0;
};

TEST(XSettings, ReadsAnIntegerInBothByteOrders) {
    for (bool big : {false, true}) {
        // A string and a colour go first, so the lookup must step over values of other sizes
        // before it reaches the integers.
        const auto blob = Blob(big)
                              .text("Net/ThemeName", "Adwaita")
                              .color("Gtk/Colour")
                              .integer("Gtk/EnableAnimations", 0)
                              .integer("Xft/DPI", 98304)
                              .done();
        EXPECT_EQ(XSettings::integer(blob, "Gtk/EnableAnimations"), 0) << big;
        EXPECT_EQ(XSettings::integer(blob, "Xft/DPI"), 98304) << big;
        EXPECT_EQ(XSettings::integer(blob, "Net/ThemeName"), std::nullopt) << "a string is not an integer";
        EXPECT_EQ(XSettings::integer(blob, "Gtk/Missing"), std::nullopt);
    }
}

TEST(XSettings, MalformedBlobsAnswerNothing) {
    const auto good = Blob(false).text("Net/ThemeName", "Adwaita").integer("Gtk/EnableAnimations", 1).done();
    // The intact blob must answer first, so the failures below come from the damage alone.
    ASSERT_EQ(XSettings::integer(good, "Gtk/EnableAnimations"), 1);

    // Every truncation fails cleanly (ASan checks that nothing past the end is read).
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The integer is the last setting, so every prefix, the empty one included, lacks at least
        // part of its value.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(XSettings::integer(cut, "Gtk/EnableAnimations"), std::nullopt) << "cut at " << n;
    }

    // Bytes 14 and 15 hold the first setting's little-endian name length; both at 0xFF make it
    // 65535, far more than the blob holds.
    auto longName = good;
    longName[12 + 2] = 0xFF;  // first setting's name length, low byte
    longName[12 + 3] = 0xFF;
    EXPECT_EQ(XSettings::integer(longName, "Gtk/EnableAnimations"), std::nullopt);

    // There is one setting but a claimed count of 0xFFFFFFFF; even though the wanted name comes
    // first, the lookup must still answer nothing.
    const auto tooMany = Blob(false).integer("Gtk/EnableAnimations", 0).done(0xFFFFFFFFu);
    EXPECT_EQ(XSettings::integer(tooMany, "Gtk/EnableAnimations"), std::nullopt);

    auto badOrder = good;
    // Blob writes only 0 or 1 as the order byte; any other value must be refused.
    badOrder[0] = 'l';
    EXPECT_EQ(XSettings::integer(badOrder, "Gtk/EnableAnimations"), std::nullopt);

    auto badType = good;
    // Offset 12 is the first setting's type byte; 9 is none of the types Blob writes.
    badType[12] = 9;
    EXPECT_EQ(XSettings::integer(badType, "Gtk/EnableAnimations"), std::nullopt);

    // In this big-endian blob, the string's length follows the 12-byte header, the 4-byte setting
    // head, the 13-byte name padded to 16 and the 4-byte serial. Its last byte is the lowest, so
    // the length 7 becomes 127.
    auto longString = Blob(true).text("Net/ThemeName", "Adwaita").integer("Gtk/EnableAnimations", 0).done();
    longString[12 + 4 + 16 + 4 + 3] = 0x7F;  // the string's length, past the end
    EXPECT_EQ(XSettings::integer(longString, "Gtk/EnableAnimations"), std::nullopt);
}

TEST(ProcStat, ParsesTheCpuLineAndTheLoadBetweenReadings) {
    // busy sums every field except the fourth and fifth: 100+20+30+5+5 = 160. total sums all ten
    // fields: 1010.
    const auto a = ProcStat::parse("cpu  100 20 30 800 50 5 5 0 0 0\ncpu0 1 2 3 4\n");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->busy, 160u);
    EXPECT_EQ(a->total, 1010u);
    const auto b = ProcStat::parse("cpu  150 20 30 840 60 5 5 0 0 0");
    ASSERT_TRUE(b);
    // The second reading has busy 210 and total 1110, so the load is (210-160)/(1110-1010) = 0.5.
    // An unchanged total, or one that goes back, gives no load.
    EXPECT_DOUBLE_EQ(*ProcStat::load(*a, *b), 0.5);
    EXPECT_EQ(ProcStat::load(*a, *a), std::nullopt);
    EXPECT_EQ(ProcStat::load(*b, *a), std::nullopt);

    const auto old = ProcStat::parse("cpu 1 2 3 4");  // an old kernel's four fields
    ASSERT_TRUE(old);
    EXPECT_EQ(old->total, 10u);

    // Only the aggregate cpu line with at least four non-negative fields that do not overflow
    // parses. Per-cpu lines, other lines, fewer fields, non-numbers, signs and overflow all fail.
    for (const char* bad : {"", "cpu", "cpu0 1 2 3 4", "intr 1 2 3 4", "cpu 1 2 3", "cpu 1 2 x 4", "cpu 1 2 -3 4",
                            "cpu 99999999999999999999999 1 2 3"})
        EXPECT_EQ(ProcStat::parse(bad), std::nullopt) << bad;

    // Reads the running machine's counters, which need only show a non-zero total.
    const auto here = ProcStat::read();
    ASSERT_TRUE(here);
    EXPECT_GT(here->total, 0u);
}

// Each reading is compared with the one before it, and a rise of 2 or more counts as a wake. So
// +1.9 does not count and exactly +2 does, and the next 13.9 is compared with 13.9, not with the
// first reading.
TEST(SuspendGap, AJumpOfTwoSecondsIsAWake) {
    SuspendGap gap;
    EXPECT_FALSE(gap.observe(10));    // the first reading only sets the base
    EXPECT_FALSE(gap.observe(11.9));  // +1.9
    EXPECT_TRUE(gap.observe(13.9));   // +2
    EXPECT_FALSE(gap.observe(13.9));
    EXPECT_TRUE(gap.observe(500));
    EXPECT_GT(SuspendGap::current(), -1);  // no suspend here: the two clocks agree
}

}  // namespace
