/*
 * Checks how app ids map to categories: missing and unknown ids, case folding and which list wins
 * when several match, Linux ids, dropping a code-hosting namespace prefix before matching, and the
 * text form of each category.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "model/AppCategory.h"

namespace {

using AppClassifier::classify;
using AppClassifier::stripHostingNamespace;

TEST(AppCategory, Classify) {
    struct Row {
        std::optional<std::string_view> id;
        AppCategory expected;
    };
    // A missing or empty id gives other.
    const Row rows[] = {
        {std::nullopt, AppCategory::other},
        {"ORG.EXAMPLE.SAFARI", AppCategory::browser},  // matched on the lower-cased id
        {"com.example.meet.slack", AppCategory::call},  // earlier list wins
        {"com.example.mail", AppCategory::chat},
        {"company.arc", AppCategory::browser},
        {"org.example.nothing", AppCategory::other},
        {"", AppCategory::other},
        // Linux ids: no supplement may steal an earlier answer.
        {"code.code", AppCategory::code},
        {"gnome-terminal-server.gnome-terminal", AppCategory::code},
        {"navigator.firefox", AppCategory::browser},
        {"chromium.chromium", AppCategory::browser},
        {"us.zoom.zoom", AppCategory::call},
        {"org.gnome.music", AppCategory::music},
        {"net.lutris.lutris", AppCategory::game},
        {"org.gnome.totem", AppCategory::video},
        {"libreoffice-writer.libreoffice-writer", AppCategory::writing},
        {"mail.thunderbird", AppCategory::chat},
        {"im.riot.riot", AppCategory::chat},
        {"org.gimp.gimp", AppCategory::art},
        {"io.mpv.mpv", AppCategory::video},
        {"org.kde.elisa", AppCategory::music},
        {"org.gnome.epiphany", AppCategory::browser},
        {"com.heroicgameslauncher.hgl", AppCategory::game},
        {"io.elementary.calendar", AppCategory::other},
    };
    // A missing id is printed as "(none)" in a failure message.
    for (const Row& row : rows) EXPECT_EQ(classify(row.id), row.expected) << row.id.value_or("(none)");
}

TEST(AppCategory, HostingNamespaceIsStripped) {
    struct Row {
        std::string_view id, stripped;
        AppCategory expected;
    };
    // The prefix is matched regardless of case and removed only when more follows it.
    const Row rows[] = {
        {"io.github.celluloid_player.Celluloid", "celluloid_player.Celluloid", AppCategory::video},
        {"com.github.johnfactotum.Foliate", "johnfactotum.Foliate", AppCategory::other},
        {"IO.GitLab.someone.Discord", "someone.Discord", AppCategory::chat},
        {"org.gitlab.x.SteamTool", "x.SteamTool", AppCategory::game},
        {"io.github", "io.github", AppCategory::code},  // no namespace to drop: the Part's keyword holds
        {"org.github.x", "org.github.x", AppCategory::code},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(stripHostingNamespace(row.id), row.stripped);
        EXPECT_EQ(classify(stripHostingNamespace(row.id)), row.expected) << row.id;
    }
}

TEST(AppCategory, RawValues) {
    EXPECT_EQ(rawValue(AppCategory::call), "call");
    EXPECT_EQ(fromRaw<AppCategory>("video"), AppCategory::video);
    // Raw names are matched with case: "Video" gives nothing.
    EXPECT_EQ(fromRaw<AppCategory>("Video"), std::nullopt);
    // Ten categories in all.
    EXPECT_EQ(allCases<AppCategory>().size(), 10u);
}

}  // namespace
