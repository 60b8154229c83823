// What the page's Keys panel shows and changes, answered by the program's
// own reading and writing of settings.ini (player_settings.h) and its own
// binding rules (key_bindings.h): the page keeps no copy of either.
#pragma once

#include <string>
#include <string_view>

#include "platform/game_files/game_directory.h"

namespace zarkon {

// One line a game key, tab-separated: its name, what it does, and the keys
// in force, comma-separated.
std::string keysForPage(const GameDirectory& files);
// `name` on the one key `code`, saved; empty, or why it was refused.
std::string bindKeyForPage(GameDirectory& files, std::string_view name, std::string_view code);
// Every game key back on its own key: no key_ line in force any more.
void resetKeysForPage(GameDirectory& files);
// A setting's value as settings.ini holds it, and a change to it, saved;
// empty, or why it was refused.
std::string settingForPage(const GameDirectory& files, std::string_view key);
std::string setSettingForPage(GameDirectory& files, std::string_view key, std::string_view value);

}  // namespace zarkon
