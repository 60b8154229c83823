# Toolchain for the Windows build: Debian's mingw-w64 cross compilers with the
# posix thread model (std::thread and std::mutex through winpthreads).
#   cmake --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zarkon_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zarkon_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zarkon_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zarkon_mingw}-windres)
# Libraries and headers for Windows only: the mingw-w64 tree and whatever was
# built for it (ZARKON_WINDOWS_PREFIX, SDL2 and libpng); programs of the build
# machine are still found on its own PATH.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${zarkon_mingw} ${ZARKON_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
