# Toolchain for the browser build: emscripten's own, from $EMSCRIPTEN or from
# beside the emcc on the PATH (Debian keeps it in /usr/share/emscripten).
#   cmake -B build/web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake ...
if(DEFINED ENV{EMSCRIPTEN})
  set(zarkon_emscripten_root "$ENV{EMSCRIPTEN}")
else()
  find_program(zarkon_emcc emcc REQUIRED)
  file(REAL_PATH "${zarkon_emcc}" zarkon_emcc_real)
  get_filename_component(zarkon_emscripten_root "${zarkon_emcc_real}" DIRECTORY)
endif()
set(zarkon_emscripten_toolchain
    "${zarkon_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${zarkon_emscripten_toolchain}")
  message(FATAL_ERROR "no emscripten toolchain at ${zarkon_emscripten_toolchain}; set EMSCRIPTEN")
endif()
include("${zarkon_emscripten_toolchain}")
