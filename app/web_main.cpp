// zarkon in a web page: the program on the browser back end. The page has
// mounted the player's directory from the browser's storage and preloaded
// the data files before this runs.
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

// The page stores the player's directory in IndexedDB; a failure is reported
// on the page's console, and the files stay in memory for the next try.
// clang-format off
EM_JS(void, zk_store_saves, (), {
    if (Module["storeSaves"]) Module["storeSaves"]();
});
// clang-format on

// clang-format off
EM_JS(void, zk_program_ended, (int code), {
    if (Module["onProgramEnd"]) Module["onProgramEnd"](code);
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
    zarkon::SaveDirectory files(kDataRoot, kUserRoot, [] { zk_store_saves(); });
    // The port's settings file, kept with the saves: the page plays at its volume.
    const zarkon::PortSettings settings = zarkon::loadPortSettings(files);
    auto host = zarkon::makeWebHost("#canvas", settings,
                                    [&files] { return zarkon::loadPortSettings(files).keys; });
    zarkon::Pc pc(*host, files);
    auto program = std::make_unique<zarkon::ProgramFlow>(pc);
    const int code = program->run();
    std::fflush(stdout);
    zk_program_ended(code);
    return code;
}
