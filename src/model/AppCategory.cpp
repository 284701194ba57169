#include "model/AppCategory.h"

#include <string>
#include <vector>

namespace AppClassifier {

namespace {

struct KeywordList {
    AppCategory category;
    std::vector<std::string_view> keywords;
};

// Tried in this order, keywords within a list in order; the first substring hit wins.
// Each list's own keywords come first, then a short Linux supplement; a supplement keyword
// must not capture ids that a later list is meant to catch.
const std::array<KeywordList, 9>& lists() {
    static const std::array<KeywordList, 9> table{{
        {AppCategory::code,
         {"xcode", "vscode", "iterm", "terminal", "warp", "jetbrains", "sublime", "nova", "cursor", "zed",
          "ghostty", "claude", "kitty", "alacritty", "tower", "github", "postman", "docker",
          // Linux
          "code", "codium", "konsole", "xterm", "tilix", "terminator", "wezterm", "emacs", "vim", "kate",
          "geany"}},
        {AppCategory::art,
         {"figma", "sketch", "adobe", "pixelmator", "affinity", "blender", "procreate", "aseprite", "canva",
          "photoshop", "illustrator",
          // Linux
          "gimp", "inkscape", "krita", "darktable"}},
        {AppCategory::call,
         {"us.zoom", "facetime", "webex", "meet",
          // Linux
          "zoom", "jitsi", "skype"}},
        {AppCategory::chat,
         {"slack", "discord", "messages", "mobilesms", "whatsapp", "telegram", "teams", "signal", "mail",
          "outlook", "spark",
          // Linux; the Element client's id would otherwise hit the game list's "riot"
          "thunderbird", "evolution", "geary", "im.riot", "pidgin", "hexchat"}},
        {AppCategory::music,
         {"spotify", "org.gnome.music", "itunes", "logic", "garageband", "ableton", "tidal", "soundcloud",
          "deezer",
          // Linux
          "rhythmbox", "lollypop", "elisa", "amarok", "audacious", "strawberry", "audacity"}},
        {AppCategory::browser,
         {"safari", "chrome", "firefox", "arc", "brave", "edge", "opera", "vivaldi", "duckduckgo",
          // Linux
          "chromium", "epiphany", "librewolf", "falkon", "qutebrowser"}},
        {AppCategory::writing,
         {"word", "pages", "notion", "obsidian", "bear", "notes", "textedit", "scrivener", "ulysses", "excel",
          "numbers", "keynote", "powerpoint", "craft", "logseq",
          // Linux
          "libreoffice", "soffice", "onlyoffice", "gedit", "mousepad", "joplin"}},
        {AppCategory::game,
         {"steam", "epic", "minecraft", "chess", "net.lutris", "gog", "riot", "roblox",
          // Linux
          "lutris", "heroic"}},
        {AppCategory::video,
         {"org.gnome.totem", "vlc", "iina", "quicktime", "netflix", "plex",
          // Linux
          "totem", "mpv", "celluloid", "kodi", "smplayer", "haruna"}},
    }};
    return table;
}

// ASCII only, byte by byte: the locale must not change what an id means.
std::string lowerASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

AppCategory classify(std::optional<std::string_view> appID) {
    if (!appID) return AppCategory::other;
    const std::string id = lowerASCII(*appID);
    for (const KeywordList& list : lists()) {
        for (std::string_view keyword : list.keywords) {
            if (id.find(keyword) != std::string::npos) return list.category;
        }
    }
    return AppCategory::other;
}

std::string_view stripHostingNamespace(std::string_view appID) {
    static constexpr std::array<std::string_view, 4> prefixes{"io.github.", "com.github.", "io.gitlab.",
                                                             "org.gitlab."};
    for (std::string_view prefix : prefixes) {
        if (appID.size() >= prefix.size() && lowerASCII(appID.substr(0, prefix.size())) == prefix) {
            return appID.substr(prefix.size());
        }
    }
    return appID;
}

}  // namespace AppClassifier
