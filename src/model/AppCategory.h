#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/EnumNames.h"

// The kind of the front application. Not saved.
enum class AppCategory { code, art, writing, music, browser, chat, call, game, video, other };

template <>
struct EnumNames<AppCategory> {
    static constexpr std::array<std::string_view, 10> names{
        "code", "art", "writing", "music", "browser", "chat", "call", "game", "video", "other"};
};

namespace AppClassifier {

// The kind of application from its id: on Linux the desktop-file id where the window gives
// one, else WM_CLASS as "instance.class". The first keyword found anywhere in the
// lower-cased id decides; no id or no match is `other`.
AppCategory classify(std::optional<std::string_view> appID);

// The id without a leading hosting namespace ("io.github.", "com.github.", "io.gitlab.",
// "org.gitlab.", in any case). A hosting namespace names no kind of application, and
// "github" would otherwise make every Flatpak hosted there a code tool. Apply it to an
// id before classify.
std::string_view stripHostingNamespace(std::string_view appID);

}  // namespace AppClassifier
