// Every setting the player's settings.ini keeps, one row each: its key, the
// kind and range of its value, its default, what it is for, and the
// command-line options that set it for this run and the ones after. The
// file's reading and writing, the command line's remembered options and
// their "(remembered)", the merge of the command line over the file, and
// the players' documentation of the file are all made from the rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_common/key_bindings.h"

namespace zarkon {

struct PlayerSettings;

// wholeNumber: decimal digits, low..high; onOff: 0 or 1; choice: one of the
// row's names; gamepadId: up to 64 hexadecimal digits, or nothing; keys: a
// game key's keys, comma-separated key-table names (key_bindings.h).
enum class SettingKind { wholeNumber, onOff, choice, gamepadId, keys };

struct SettingValue {
    std::string_view text;
    int number = 0;          // wholeNumber; onOff as 0 or 1
    std::size_t choice = 0;  // choice: the index of its name
};

// A command-line option of a setting: with a value name it takes the
// setting's value (--volume N); without, it stands for `value` (--window
// for fullscreen=0).
struct SettingOption {
    std::string_view name;
    std::string_view valueName = {};
    std::string_view value = {};
    std::string_view help = {};
};

struct SettingRow {
    std::string_view key;
    SettingKind kind = SettingKind::wholeNumber;
    int low = 0, high = 0;                    // wholeNumber
    std::vector<std::string_view> choices{};  // choice, in the stored enum's order
    std::string help{};                       // for the players' documentation
    // Read and written only together with this one (a size needs both sides).
    std::string_view partner = {};
    GameKey gameKey = GameKey::left;  // keys
    // The value as its line writes it; empty when the setting has no line
    // (a size not yet known).
    std::string (*text)(const PlayerSettings&) = nullptr;
    // Stores a value that has been read against the row.
    void (*store)(PlayerSettings&, const SettingValue&) = nullptr;
    // Back to having no line (the pair of a half-given size or place).
    void (*clear)(PlayerSettings&) = nullptr;
    std::vector<SettingOption> options{};
};

// Every setting, in the order a new file writes them.
const std::vector<SettingRow>& settingRows();
const SettingRow* findSetting(std::string_view key);

// The value's text as the row reads it into `value`; false with what was
// expected ("a whole number 0..100") in `expected`. Not for keys rows.
bool readSettingValue(const SettingRow& row, std::string_view text, SettingValue& value,
                      std::string& expected);

// The setting's value in `settings`, as its line writes it.
std::string settingText(const SettingRow& row, const PlayerSettings& settings);

// settings.ini for players: one paragraph a key, with its values and its
// default; the players' README holds it between its markers.
std::string settingsDocumentation();
inline constexpr std::string_view kSettingsDocumentationStart =
    "--- the keys of settings.ini (made from the program's table of settings) ---";
inline constexpr std::string_view kSettingsDocumentationEnd = "--- end of the keys ---";

}  // namespace zarkon
