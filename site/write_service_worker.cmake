# Writes the site's service worker (cmake -P): sw.js with the list of files
# it keeps and a cache name that carries a hash of their names and contents,
# so that any change to the site makes a new worker and a new cache.
#
#   cmake -DTEMPLATE=site/sw.js -DSITE_DIR=<site> -DFILES=index.html,classic.css,... \
#         [-DBATCH_FILES=many.html,...] -P write_service_worker.cmake
#
# FILES are paths inside SITE_DIR, separated by commas. The page index.html
# is kept once, under the site's root "./", the address a visitor types (the
# worker answers index.html from it too): the page is the largest of the
# files but the module, and two copies would be downloaded twice.
foreach(var TEMPLATE SITE_DIR FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write_service_worker.cmake: ${var} is not given")
  endif()
endforeach()

string(REPLACE "," ";" FILES "${FILES}")
set(summary "")
set(precache "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE_DIR}/${file} digest)
  string(APPEND summary "${file} ${digest}\n")
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  if(precache)
    string(APPEND precache ", ")
  endif()
  string(APPEND precache "'${file}'")
endforeach()
# BATCH_FILES (optional, the same form): the batch page's files, kept only
# once that page asks, but in the hash all the same, so that a new batch is
# a new worker too.
string(REPLACE "," ";" BATCH_FILES "${BATCH_FILES}")
set(batch "")
foreach(file IN LISTS BATCH_FILES)
  file(SHA256 ${SITE_DIR}/${file} digest)
  string(APPEND summary "${file} ${digest}\n")
  if(batch)
    string(APPEND batch ", ")
  endif()
  string(APPEND batch "'${file}'")
endforeach()
string(SHA256 SITE_CONTENT_HASH "${summary}")
# Twelve hex digits tell versions apart well enough for one site's caches.
string(SUBSTRING ${SITE_CONTENT_HASH} 0 12 SITE_CONTENT_HASH)
set(SITE_PRECACHE "${precache}")
set(SITE_BATCH_FILES "${batch}")
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)
