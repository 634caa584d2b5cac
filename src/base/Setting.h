#pragma once
// A setting as its area declares it, once: the stored key, the value read when nothing is stored, and the
// label a settings page shows. Reads name the setting and never give a default of their own:
//
//   pref.get(key::FAST_CASH);                      // the declared default when absent
//   pref.set(key::TOKEN, token);
//   pref.get(key::customerInfoMandatory("DELIVERY")); // a composed key, built by its area's function
//
// Each area declares its settings in `<area>/<Area>Settings.h` with a list macro, which gives both the
// constants and the area's table (`key::<area>Settings`) that the settings pages and the tests walk.
#include <string>
#include <type_traits>

namespace vorn {

template <class T>
struct Setting;

// A flag.
template <>
struct Setting<bool> {
    const char* key;
    bool def;
    const char* label;
};

// A text (numbers, ids, sizes and lists are stored as text too).
template <>
struct Setting<std::string> {
    const char* key;
    const char* def;
    const char* label;
};

// A setting whose key is composed at run time from fixed parts and ids; its area's function builds it
// with the family's default.
template <class T>
struct ComposedSetting {
    std::string key;
    T def;
};

// One row of an area's table, whatever its kind.
struct SettingEntry {
    const char* key;
    bool isFlag;
    bool flagDefault;
    const char* textDefault;  // empty for a flag
    const char* label;

    constexpr SettingEntry(const Setting<bool>& s)  // NOLINT(google-explicit-constructor)
        : key(s.key), isFlag(true), flagDefault(s.def), textDefault(""), label(s.label) {}
    constexpr SettingEntry(const Setting<std::string>& s)  // NOLINT(google-explicit-constructor)
        : key(s.key), isFlag(false), flagDefault(false), textDefault(s.def), label(s.label) {}
};

}  // namespace vorn

// For an area's list macro: X(type, Identifier, "stored key", default, "label").
#define VORN_DECLARE_SETTING(type, id, text, def, label) inline constexpr ::vorn::Setting<type> id{text, def, label};
#define VORN_LIST_SETTING(type, id, text, def, label) ::vorn::SettingEntry{id},
