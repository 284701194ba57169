#include "platform/x11/DesktopAnimations.h"

#include <gio/gio.h>

namespace platform::DesktopAnimations {

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* key = "enable-animations";

// Made once: each GSettings object sets up its backend. Looked up first, because GSettings ends
// the process when asked for a schema that is not installed.
GSettings* settings() {
    static GSettings* made = [] () -> GSettings* {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (!source) return nullptr;
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
        if (!schema) return nullptr;
        GSettings* s = nullptr;
        if (g_settings_schema_has_key(schema, key)) s = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_unref(schema);
        return s;
    }();
    return made;
}

}  // namespace

std::optional<bool> reduceMotionFromGSettings() {
    GSettings* s = settings();
    if (!s) return std::nullopt;
    return !g_settings_get_boolean(s, key);
}

}  // namespace platform::DesktopAnimations
