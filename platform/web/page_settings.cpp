/*
 * Answers the page's questions about settings by reading them afresh on each call, so nothing is
 * cached here between calls. A change copies the settings just read, alters the copy, and passes
 * both the read result and the copy to the save. Where a change returns text, empty means it was
 * saved, and a refused name or value returns before any save.
 */
#include "platform/web/page_settings.h"

#include "platform/player_settings/player_settings.h"

namespace zarkon {

namespace {

// The panel asks again at every change: the lines that are not used were
// said when the game read the file.
SettingsRead quietly(const GameDirectory& files) { return loadPlayerSettings(files, false); }

}  // namespace

std::string keysForPage(const GameDirectory& files) {
    const PlayerSettings s = quietly(files).settings;
    std::string out;
    for (const GameKeyInfo& k : kGameKeys)
        out += std::string(k.name) + "\t" + std::string(k.what) + "\t" + s.keys.codesText(k.key) +
               "\n";
    return out;
}

std::string bindKeyForPage(GameDirectory& files, std::string_view name, std::string_view code) {
    const SettingsRead was = quietly(files);
    PlayerSettings now = was.settings;
    std::string problem;
    if (!now.keys.bind(name, code, problem)) return problem;
    if (!savePlayerSettings(files, was, now)) return "the keys could not be saved";
    return {};
}

void resetKeysForPage(GameDirectory& files) {
    const SettingsRead was = quietly(files);
    PlayerSettings now = was.settings;
    now.keys.reset();
    savePlayerSettings(files, was, now);
}

// An unknown key gives empty text, not a message.
std::string settingForPage(const GameDirectory& files, std::string_view key) {
    const SettingRow* row = findSetting(key);
    return row ? settingText(*row, quietly(files).settings) : std::string();
}

std::string setSettingForPage(GameDirectory& files, std::string_view key, std::string_view value) {
    const SettingRow* row = findSetting(key);
    // A row of key bindings gets the same answer as an unknown name; bindKeyForPage changes those.
    if (!row || row->kind == SettingKind::keys) return "no setting is called " + std::string(key);
    SettingValue v;
    std::string expected;
    // The value is checked before the settings are read, so a bad one never reaches the store.
    if (!readSettingValue(*row, value, v, expected)) return std::string(key) + " wants " + expected;
    const SettingsRead was = quietly(files);
    PlayerSettings now = was.settings;
    row->store(now, v);
    if (!savePlayerSettings(files, was, now)) return "the settings could not be saved";
    return {};
}

}  // namespace zarkon
