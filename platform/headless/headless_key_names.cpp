/*
 * Looks up a key of the PC keyboard by the name a script gives it or by the character it types.
 * Two tables map both to key names, and pcKey() turns those into a Set1Key, so no scan codes stand
 * here. The check at compile time that pcKey() knows each name in the tables is what lets
 * keyForCharacter() use its result untested.
 */
#include "platform/headless/headless_key_names.h"

#include <array>
#include <cctype>

namespace zarkon {
namespace {

// `Ctrl` in a script, for instance, is "ControlLeft" in the key table.
struct NamedKey {
    std::string_view name;   // as a script writes it
    std::string_view pcKey;  // a name of kPcKeys
};

// Keys that type no character. The arrows are the grey ones beside the
// keypad, which send the keypad's codes behind an 0xE0 prefix.
constexpr std::array<NamedKey, 25> kNamedKeys{{
    {"Up", "ArrowUp"},
    {"Down", "ArrowDown"},
    {"Left", "ArrowLeft"},
    {"Right", "ArrowRight"},
    {"Space", "Space"},
    {"Ctrl", "ControlLeft"},
    {"Alt", "AltLeft"},
    {"Shift", kShiftKeyName},
    {"Enter", "Enter"},
    {"Escape", "Escape"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
    {"NumLock", "NumLock"},
}};

// One key with both its characters: '1' and '!' share "Digit1" and differ only in Shift.
struct CharacterKey {
    char plain;
    char shifted;  // 0: the key has no shifted character worth typing
    std::string_view pcKey;
};

// The US keyboard, row by row.
constexpr std::array<CharacterKey, 48> kCharacterKeys{{
    {'`', '~', "Backquote"},  {'1', '!', "Digit1"},      {'2', '@', "Digit2"},
    {'3', '#', "Digit3"},     {'4', '$', "Digit4"},      {'5', '%', "Digit5"},
    {'6', '^', "Digit6"},     {'7', '&', "Digit7"},      {'8', '*', "Digit8"},
    {'9', '(', "Digit9"},     {'0', ')', "Digit0"},      {'-', '_', "Minus"},
    {'=', '+', "Equal"},

    {'q', 'Q', "KeyQ"},       {'w', 'W', "KeyW"},        {'e', 'E', "KeyE"},
    {'r', 'R', "KeyR"},       {'t', 'T', "KeyT"},        {'y', 'Y', "KeyY"},
    {'u', 'U', "KeyU"},       {'i', 'I', "KeyI"},        {'o', 'O', "KeyO"},
    {'p', 'P', "KeyP"},       {'[', '{', "BracketLeft"}, {']', '}', "BracketRight"},
    {'\\', '|', "Backslash"},

    {'a', 'A', "KeyA"},       {'s', 'S', "KeyS"},        {'d', 'D', "KeyD"},
    {'f', 'F', "KeyF"},       {'g', 'G', "KeyG"},        {'h', 'H', "KeyH"},
    {'j', 'J', "KeyJ"},       {'k', 'K', "KeyK"},        {'l', 'L', "KeyL"},
    {';', ':', "Semicolon"},  {'\'', '"', "Quote"},

    {'z', 'Z', "KeyZ"},       {'x', 'X', "KeyX"},        {'c', 'C', "KeyC"},
    {'v', 'V', "KeyV"},       {'b', 'B', "KeyB"},        {'n', 'N', "KeyN"},
    {'m', 'M', "KeyM"},       {',', '<', "Comma"},       {'.', '>', "Period"},
    {'/', '?', "Slash"},

    {' ', 0, "Space"},
}};

// Every name above must be a key of the table; a slip stops the build.
constexpr bool allInTable() {
    for (const auto& key : kNamedKeys)
        if (!pcKey(key.pcKey)) return false;
    for (const auto& key : kCharacterKeys)
        if (!pcKey(key.pcKey)) return false;
    return true;
}
static_assert(allInTable(), "a script key name that the PC keyboard lacks");

// The lengths are compared first, so "F1" does not match "F10". tolower() needs the casts: a
// negative char is outside its range.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<Set1Key> keyByName(std::string_view name) {
    for (const auto& key : kNamedKeys) {
        if (sameNameIgnoringCase(name, key.name)) return pcKey(key.pcKey);
    }
    // A letter or digit names its key, not a character: "a" and "A" both give "KeyA", with no word
    // of Shift. Punctuation has no name here.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        char plain = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        for (const auto& key : kCharacterKeys) {
            if (key.plain == plain) return pcKey(key.pcKey);
        }
    }
    return std::nullopt;
}

std::optional<TypedCharacter> keyForCharacter(char c) {
    // The space entry has 0 as its shifted character, so a zero would otherwise come back as Shift
    // and Space.
    if (c == 0) return std::nullopt;
    // Case counts here: 'a' gives "KeyA" plain, 'A' gives "KeyA" with Shift. A character in
    // neither column, such as a tab, falls through to nothing.
    for (const auto& key : kCharacterKeys) {
        if (key.plain == c) return TypedCharacter{*pcKey(key.pcKey), false};
        if (key.shifted == c) return TypedCharacter{*pcKey(key.pcKey), true};
    }
    return std::nullopt;
}

}  // namespace zarkon
