# Run after the program is linked: puts the icons beside the page, and
# writes the service worker for exactly these files and their SHA-256 (it
# keeps a version only when every file it fetched is that version's), its
# cache named by a hash of their contents (a new build, a new cache), and the list of the
# page's files that ./play --web serves (nothing else): those, the worker
# and the files in SERVED (served, not kept offline).
#   cmake -DWEB_DIR=... -DICON_DIR=... -DTEMPLATE=sw.js.in -DFILES=a;b -DSERVED=c;d -P make_page.cmake
file(MAKE_DIRECTORY ${WEB_DIR}/icons)
foreach(size 16 32 48 64 128 256)
  file(COPY_FILE ${ICON_DIR}/icon-${size}.png ${WEB_DIR}/icons/icon-${size}.png ONLY_IF_DIFFERENT)
endforeach()
# Emscripten's file packager names the data package by a random UUID, which
# only tells caches one package from another: the data's own hash does that
# as well, and is the same on every build, so two builds of one tree give
# the same page (and the same cache name below).
file(SHA256 ${WEB_DIR}/zarkon.data data_hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5"
       package_uuid "${data_hash}")
file(READ ${WEB_DIR}/zarkon.js program)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${package_uuid}\""
       fixed "${program}")
if(NOT fixed STREQUAL program)
  file(WRITE ${WEB_DIR}/zarkon.js "${fixed}")
endif()

set(summary "")
set(quoted "")
foreach(name IN LISTS FILES)
  file(SHA256 ${WEB_DIR}/${name} hash)
  string(APPEND summary "${name} ${hash}\n")
  list(APPEND quoted "{\"name\": \"${name}\", \"sha256\": \"${hash}\"}")
endforeach()
string(SHA256 PAGE_VERSION "${summary}")
string(SUBSTRING ${PAGE_VERSION} 0 16 PAGE_VERSION)
list(JOIN quoted ", " PAGE_FILES)
configure_file(${TEMPLATE} ${WEB_DIR}/sw.js @ONLY)
list(APPEND FILES sw.js ${SERVED})
list(JOIN FILES "\n" listed)
file(WRITE ${WEB_DIR}/page-files.txt "${listed}\n")
