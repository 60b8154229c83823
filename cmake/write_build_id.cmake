# Writes OUTPUT, a header naming the commit the program is built from, with
# "-modified" when tracked files differ from it; without git, the commit that
# git archive wrote into cmake/release_commit.txt (a release tarball), else
# "no-git". Run at every build; the file is rewritten
# only when its text changes, so that a build with nothing new stays
# incremental.
find_package(Git QUIET)
set(id "")
if(GIT_FOUND)
  # A tarball unpacked inside some other checkout is not that checkout's commit.
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE top
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE failed
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(top)
    file(REAL_PATH "${top}" top)
  endif()
  if(NOT failed AND commit AND top STREQUAL source)
    set(id "${commit}")
    execute_process(COMMAND ${GIT_EXECUTABLE} status --porcelain --untracked-files=no
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(changes)
      string(APPEND id "-modified")
    endif()
  endif()
endif()
if(id STREQUAL "" AND EXISTS "${SOURCE_DIR}/cmake/release_commit.txt")
  # "$Format:%H$" in a checkout; the whole commit in its git archive.
  file(READ "${SOURCE_DIR}/cmake/release_commit.txt" archived)
  string(STRIP "${archived}" archived)
  if(archived MATCHES "^[0-9a-f]([0-9a-f])+$")
    string(LENGTH "${archived}" length)
    if(length GREATER_EQUAL 12)
      string(SUBSTRING "${archived}" 0 12 id)
    endif()
  endif()
endif()
if(id STREQUAL "")
  set(id "no-git")
  set(from_git 0)
else()
  set(from_git 1)
endif()

set(text "// Made by cmake/write_build_id.cmake at build time.\n#pragma once\n#define ZARKON_BUILD_ID \"${id}\"\n#define ZARKON_BUILT_FROM_GIT ${from_git}\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
