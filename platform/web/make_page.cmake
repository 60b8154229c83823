# Run after the program is linked: puts the icons beside the page, and
# writes the service worker for exactly these files, its cache named by a
# hash of their contents (a new build, a new cache), and the list of the
# page's files that ./play --web serves (nothing else): those, the worker
# and the files in SERVED (served, not kept offline).
#   cmake -DWEB_DIR=... -DICON_DIR=... -DTEMPLATE=sw.js.in -DFILES=a;b -DSERVED=c;d -P make_page.cmake
file(MAKE_DIRECTORY ${WEB_DIR}/icons)
foreach(size 16 32 48 64 128 256)
  file(COPY_FILE ${ICON_DIR}/icon-${size}.png ${WEB_DIR}/icons/icon-${size}.png ONLY_IF_DIFFERENT)
endforeach()
set(summary "")
set(quoted "")
foreach(name IN LISTS FILES)
  file(SHA256 ${WEB_DIR}/${name} hash)
  string(APPEND summary "${name} ${hash}\n")
  list(APPEND quoted "\"${name}\"")
endforeach()
string(SHA256 PAGE_VERSION "${summary}")
string(SUBSTRING ${PAGE_VERSION} 0 16 PAGE_VERSION)
list(JOIN quoted ", " PAGE_FILES)
configure_file(${TEMPLATE} ${WEB_DIR}/sw.js @ONLY)
list(APPEND FILES sw.js ${SERVED})
list(JOIN FILES "\n" listed)
file(WRITE ${WEB_DIR}/page-files.txt "${listed}\n")
