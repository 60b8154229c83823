// The program's back ends, one row each: its name, whether this build has
// it, and how the program runs on it from the game's files and the command
// line. The command line chooses between the headless run and the window;
// the page and the core are made by entry points of their own (the web
// build's app/web_main.cpp, the core's platform/libretro/), which the rows
// name.
#pragma once

#include <span>
#include <string_view>

#include "app/command_line.h"
#include "platform/game_files/game_directory.h"

namespace zarkon {

struct BackEndRow {
    BackEnd backEnd;
    bool built;  // this build has it
    // Runs the program on it; the exit code. Null for a back end with an
    // entry point of its own.
    int (*run)(GameDirectory& files, const CommandLineOptions& options);
    std::string_view startedBy;  // for a player: how it is started
};

std::span<const BackEndRow> backEndTable();
const BackEndRow& backEndRow(BackEnd backEnd);

// The back end the command line asks for.
BackEnd chosenBackEnd(const CommandLineOptions& options);

}  // namespace zarkon
