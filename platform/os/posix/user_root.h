// Where a player's files go on a desktop that follows the XDG base-directory
// rules.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zarkon::os {

// $XDG_DATA_HOME/zarkon, or ~/.local/share/zarkon when that is unset, empty or
// not absolute; empty when there is no absolute home either, so that a
// missing variable never puts the player's files at the file-system root.
std::filesystem::path playerDataDir(const std::optional<std::string>& xdgDataHome,
                                    const std::optional<std::string>& home);

}  // namespace zarkon::os
