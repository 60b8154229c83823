// zarkon in a web page: the program on the browser back end. The page has
// read the player's files from the browser's storage and preloaded the data
// files before this runs. When the program ends (EXIT TO DOS), the page
// offers to play again, and the program starts afresh on the same host.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/program_flow.h"
#include "platform/pc/pc.h"
#include "platform/player_settings/player_settings.h"
#include "platform/web/page_settings.h"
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

// The Keys panel may ask the program now (its zk_ functions below).
EM_JS(void, zk_settings_ready, (), { Module["settingsReady"] = true; });

EM_JS(void, zk_program_ended, (int code), {
    if (Module["onProgramEnd"]) Module["onProgramEnd"](code);
});

// Sleeps until the player asks for another run (the page's "Play again").
EM_ASYNC_JS(void, zk_wait_for_play_again, (), {
    await new Promise((resolve) => { Module["playAgain"] = resolve; });
});
// clang-format on

}  // namespace

// The page's one way into the player's settings (its Keys panel): the
// program's own reading, writing and binding rules, over the same files the
// game plays with.
namespace {

zarkon::SaveDirectory* pageFiles = nullptr;

// The answer stays until the page's next question (ccall copies it at once).
const char* answerPage(std::string text) {
    static std::string answer;
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

// The page's question's words, Module.pageArguments (the page calls the
// zk_ functions straight, without arguments: ccall does not survive a call
// while the game sleeps in the page).
// clang-format off
EM_JS(void, zk_page_argument, (int index, char* out, int size), {
    stringToUTF8(String((Module["pageArguments"] || [])[index] || ""), out, size);
});
// clang-format on

std::string pageArgument(int index) {
    char text[256];
    zk_page_argument(index, text, sizeof text);
    return text;
}

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* zk_keys_in_force() {
    if (!pageFiles) return answerPage({});
    return answerPage(zarkon::keysForPage(*pageFiles));
}
EMSCRIPTEN_KEEPALIVE const char* zk_bind_key() {
    if (!pageFiles) return answerPage("the game has not started yet");
    return answerPage(zarkon::bindKeyForPage(*pageFiles, pageArgument(0), pageArgument(1)));
}
EMSCRIPTEN_KEEPALIVE const char* zk_reset_keys() {
    if (pageFiles) zarkon::resetKeysForPage(*pageFiles);
    return answerPage({});
}
EMSCRIPTEN_KEEPALIVE const char* zk_setting() {
    if (!pageFiles) return answerPage({});
    return answerPage(zarkon::settingForPage(*pageFiles, pageArgument(0)));
}
EMSCRIPTEN_KEEPALIVE const char* zk_set_setting() {
    if (!pageFiles) return answerPage("the game has not started yet");
    return answerPage(zarkon::setSettingForPage(*pageFiles, pageArgument(0), pageArgument(1)));
}
}

int main() {
    zarkon::SaveDirectory files(kDataRoot, kUserRoot, [](std::span<const std::string_view> names) {
        std::string lines;
        for (const std::string_view name : names) {
            if (!lines.empty()) lines += '\n';
            lines += name;
        }
        zk_store_files(lines.c_str());
    });
    pageFiles = &files;
    zk_settings_ready();
    for (;;) {
        int code = 0;
        {
            // Each run has a host of its own, its clock and speaker from time 0,
            // and the settings in settings.ini as they are now (the Keys panel may have
            // changed them): the page plays at their volume, with their keys.
            const zarkon::PlayerSettings settings = zarkon::loadPlayerSettings(files).settings;
            auto host = zarkon::makeWebHost("#canvas", settings, [&files] {
                return zarkon::loadPlayerSettings(files).settings.keys;
            });
            zarkon::Pc pc(*host, files);
            auto program = std::make_unique<zarkon::ProgramFlow>(pc);
            code = program->run();
        }
        std::fflush(stdout);
        zk_program_ended(code);
        zk_wait_for_play_again();
    }
}
