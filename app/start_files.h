// The player's files a game starts from (speed, high scores, initials, input
// device), as a recording carries them, so that the game can be played
// again from the same files anywhere.
#pragma once

#include <filesystem>
#include <string>

#include "platform/game_files/game_directory.h"
#include "platform/recording/recording.h"

namespace zarkon {

// As the game would find them now.
StartFiles readStartFiles(const GameDirectory& files);

// A recording made before recordings carried them keeps them in NAME.start/
// beside NAME.rec; none there means the game started from none.
StartFiles startFilesBeside(const std::filesystem::path& recording);

// Writes the game's own files among them into `dir` (the replay's own
// directory); other names are not written.
bool writeStartFiles(const StartFiles& files, const std::filesystem::path& dir, std::string& error);

}  // namespace zarkon
