// zarkon in a web page: the program on the browser back end. The page has
// read the player's files from the browser's storage and preloaded the data
// files before this runs. When the program ends (EXIT TO DOS), the page
// offers to play again, and the program starts afresh on the same host.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/program_flow.h"
#include "platform/host_common/port_settings.h"
#include "platform/pc/pc.h"
#include "platform/web/save_directory.h"
#include "platform/web/web_host.h"

namespace {

constexpr const char* kDataRoot = "/zarkon";
constexpr const char* kUserRoot = "/home/web_user/.local/share/zarkon";

// The page stores the named files (one line each) in IndexedDB, together; a
// failure is said on the page, and the files stay in memory for the next try.
// clang-format off
EM_JS(void, zk_store_files, (const char* names), {
    if (Module["storeFiles"]) Module["storeFiles"](UTF8ToString(names).split("\n"));
});

EM_JS(void, zk_program_ended, (int code), {
    if (Module["onProgramEnd"]) Module["onProgramEnd"](code);
});

// Sleeps until the player asks for another run (the page's "Play again").
EM_ASYNC_JS(void, zk_wait_for_play_again, (), {
    await new Promise((resolve) => { Module["playAgain"] = resolve; });
});
// clang-format on

}  // namespace

// The game's keys for the page's Keys panel: one line each, name, default
// and what it does, tab-separated.
// clang-format off
EM_JS(void, zk_game_keys, (const char* table), {
    Module["gameKeys"] = UTF8ToString(table).split("\n").filter(l => l).map(l => {
        const [name, code, what] = l.split("\t");
        return {name, code, what};
    });
});
// clang-format on

int main() {
    std::string table;
    for (const zarkon::GameKeyInfo& k : zarkon::kGameKeys)
        table +=
            std::string(k.name) + "\t" + std::string(k.pcKey) + "\t" + std::string(k.what) + "\n";
    zk_game_keys(table.c_str());
    zarkon::SaveDirectory files(kDataRoot, kUserRoot, [](std::span<const std::string_view> names) {
        std::string lines;
        for (const std::string_view name : names) {
            if (!lines.empty()) lines += '\n';
            lines += name;
        }
        zk_store_files(lines.c_str());
    });
    for (;;) {
        int code = 0;
        {
            // Each run has a host of its own, its clock and speaker from time 0,
            // and the settings in settings.ini as they are now (the Keys panel may have
            // changed them): the page plays at their volume, with their keys.
            const zarkon::PortSettings settings = zarkon::loadPortSettings(files);
            auto host = zarkon::makeWebHost(
                "#canvas", settings, [&files] { return zarkon::loadPortSettings(files).keys; });
            zarkon::Pc pc(*host, files);
            auto program = std::make_unique<zarkon::ProgramFlow>(pc);
            code = program->run();
        }
        std::fflush(stdout);
        zk_program_ended(code);
        zk_wait_for_play_again();
    }
}
