# The Windows build's libraries: SDL2 and libpng cross-built from Debian's
# sources by scripts/build-windows-deps (once per version of them on a
# machine, copied into each build tree), zlib from
# libz-mingw-w64-dev. The program links the C and C++ runtimes and libpng
# statically, so that zarkon.exe needs SDL2.dll beside it and nothing else.
if(NOT ZARKON_WINDOWS_PREFIX)
  set(ZARKON_WINDOWS_PREFIX "${PROJECT_SOURCE_DIR}/build/windows-deps/prefix")
endif()
if(NOT EXISTS "${ZARKON_WINDOWS_PREFIX}/built-from.txt")
  get_filename_component(zarkon_deps_out "${ZARKON_WINDOWS_PREFIX}" DIRECTORY)
  message(STATUS "Building SDL2 and libpng for Windows in ${zarkon_deps_out} (once)")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/build-windows-deps" "${zarkon_deps_out}"
                  RESULT_VARIABLE zarkon_deps_result)
  if(NOT zarkon_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/build-windows-deps failed; its logs are in ${zarkon_deps_out}")
  endif()
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${ZARKON_WINDOWS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ZARKON_WINDOWS_PREFIX}")
set(ZLIB_LIBRARY "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE FILEPATH "zlib, linked statically")
set(PNG_LIBRARY "${ZARKON_WINDOWS_PREFIX}/lib/libpng16.a" CACHE FILEPATH "libpng, linked statically")
set(PNG_PNG_INCLUDE_DIR "${ZARKON_WINDOWS_PREFIX}/include" CACHE PATH "libpng's headers")
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
# Built paths stay out of the program, so every build gives the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
# Tests and custom commands that run a program of this build run it under Wine.
find_program(ZARKON_WINE wine)
if(ZARKON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZARKON_WINE}")
endif()
