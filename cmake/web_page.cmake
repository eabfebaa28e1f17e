# Puts the page together: web/'s files with the built program (beeline.js, .wasm, .data), in one
# folder ready to serve. Run by the web build as
#   cmake -DSOURCE=<web/> -DPROGRAM=<build folder> -DPAGE=<output folder> -P web_page.cmake
#
# build.json tells the page how large its downloads are (for the progress bar) and names this
# build; the service worker's cache carries the same name, so a new build replaces the files a
# phone keeps for playing offline, and an unchanged one keeps them.

set(program_files beeline.js beeline.wasm beeline.data)
file(MAKE_DIRECTORY ${PAGE})

set(version_text "")
set(sizes "")
foreach(name IN LISTS program_files)
  if(NOT EXISTS ${PROGRAM}/${name})
    message(FATAL_ERROR "${PROGRAM}/${name} is missing: build the beeline_web target first")
  endif()
  file(SHA256 ${PROGRAM}/${name} hash)
  file(SIZE ${PROGRAM}/${name} size)
  string(APPEND version_text "${hash}")
  if(sizes)
    string(APPEND sizes ", ")
  endif()
  string(APPEND sizes "\"${name}\": ${size}")
  file(COPY_FILE ${PROGRAM}/${name} ${PAGE}/${name} ONLY_IF_DIFFERENT)
endforeach()

file(GLOB page_files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(name IN LISTS page_files)
  if(NOT name STREQUAL "sw.js")
    file(SHA256 ${SOURCE}/${name} hash)
    string(APPEND version_text "${hash}")
    file(COPY_FILE ${SOURCE}/${name} ${PAGE}/${name} ONLY_IF_DIFFERENT)
  endif()
endforeach()
string(SHA256 version "${version_text}")
string(SUBSTRING "${version}" 0 16 BUILD_VERSION)

# The files a phone keeps to start the game offline: the page's own and the program's.
set(PAGE_FILES "")
foreach(name IN LISTS page_files program_files ITEMS build.json)
  if(NOT name STREQUAL "sw.js")
    string(APPEND PAGE_FILES "  './${name}',\n")
  endif()
endforeach()
configure_file(${SOURCE}/sw.js ${PAGE}/sw.js @ONLY)
file(WRITE ${PAGE}/build.json "{\"version\": \"${BUILD_VERSION}\", \"sizes\": {${sizes}}}\n")
