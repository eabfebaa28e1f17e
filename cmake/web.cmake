# The browser and node builds, compiled with emscripten (the "web" preset). Emscripten's own ports
# would download their sources, so the libraries the desktop build takes from Debian's packages
# come from the same packages here: Bullet from its source package (fetched by
# `scripts/setup web`), the header-only libraries through links to their installed headers.
#
# This file gives the rest of the build the same targets as the desktop's packages
# (nlohmann_json::nlohmann_json, glm::glm, PkgConfig::BULLET, PkgConfig::STB, PkgConfig::EPOXY)
# and, through beeline_web_programs(), makes the two programs:
#   beeline.js       the game in a browser page: WebGL2, touch, saves in the browser's storage
#   beeline-node.js  the same game headless under node, for the tests (like `beeline --headless`)

set(BEELINE_BULLET_SOURCE "${CMAKE_SOURCE_DIR}/build/deps/bullet"
    CACHE PATH "Bullet's unpacked Debian source package (scripts/setup web fetches it)")
set(BEELINE_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    CACHE FILEPATH "The font the renderer draws every text with, packed with the page")
if(NOT EXISTS "${BEELINE_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "Bullet's sources are not at ${BEELINE_BULLET_SOURCE}: run scripts/setup web")
endif()

# Exceptions are thrown and caught as on the desktop (by default emscripten turns a throw into an
# abort). The library's coroutines are still the experimental ones (see src/backends/web/include).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# Clang also reports unused private fields and constants, which g++ (the desktop's judge of such
# dead code) does not; those two are left to it.
add_compile_options(-Wno-unused-private-field -Wno-unused-const-variable)
add_link_options(-fexceptions)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/src/backends/web/include)

# Header-only libraries: links to the installed headers in a folder of their own, since
# -I/usr/include itself would put the desktop's C library in front of emscripten's.
set(web_headers ${CMAKE_BINARY_DIR}/system_headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(library nlohmann glm stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${library} ${web_headers}/${library} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})

# stb: Debian ships its code compiled only, so one file of ours compiles the parts we use.
add_library(web_stb STATIC ${CMAKE_SOURCE_DIR}/src/backends/web/third_party/stb_code.c)
target_include_directories(web_stb SYSTEM PUBLIC ${web_headers}/stb)
target_compile_options(web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS web_stb)

# Bullet: its three unity files, optimised as Debian builds it and with the same float rules as the
# game (no fused multiply-add), so the physics matches the desktop's step for step.
add_library(web_bullet STATIC
  ${BEELINE_BULLET_SOURCE}/src/btLinearMathAll.cpp
  ${BEELINE_BULLET_SOURCE}/src/btBulletCollisionAll.cpp
  ${BEELINE_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp)
target_include_directories(web_bullet SYSTEM PUBLIC ${BEELINE_BULLET_SOURCE}/src)
target_compile_options(web_bullet PRIVATE -O2 -w)
add_library(PkgConfig::BULLET ALIAS web_bullet)

# GL: emscripten's WebGL2 bindings of OpenGL ES 3.0, behind the one libepoxy header the renderer
# includes.
add_library(web_gl INTERFACE)
add_library(PkgConfig::EPOXY ALIAS web_gl)

function(beeline_web_programs)
  engine_module(backend_web DIRS backends/web DEPS engine_render engine_audio)

  set(modules beeline_app game game_config game_save ${BEELINE_ENGINE_LIBS} backend_headless)
  set(runtime ${CMAKE_SOURCE_DIR}/src/backends/web/runtime)
  set(common_flags -sALLOW_MEMORY_GROWTH=1)

  # The page's program. Its assets and the font are packed into beeline.data; the data folder is
  # the browser's storage (IDBFS); the page starts it (web/index.html) and talks to it through
  # the functions marked EMSCRIPTEN_KEEPALIVE.
  add_executable(beeline_web ${CMAKE_SOURCE_DIR}/src/app/web/main.cpp)
  set_target_properties(beeline_web PROPERTIES OUTPUT_NAME beeline)
  target_link_libraries(beeline_web PRIVATE backend_web engine_render ${modules})
  target_link_options(beeline_web PRIVATE ${common_flags}
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
    "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS"
    "SHELL:--pre-js ${runtime}/page_storage.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${BEELINE_FONT}@${BEELINE_FONT}")
  set_property(TARGET beeline_web APPEND PROPERTY LINK_DEPENDS ${runtime}/page_storage.js)

  # The headless program for node: the real file system (NODERAWFS), the environment's variables,
  # and main()'s exit status as the process's.
  add_executable(beeline_node ${CMAKE_SOURCE_DIR}/src/app/main.cpp
                              ${CMAKE_SOURCE_DIR}/src/app/web/window_none.cpp)
  set_target_properties(beeline_node PROPERTIES OUTPUT_NAME beeline-node)
  target_link_libraries(beeline_node PRIVATE ${modules})
  target_link_options(beeline_node PRIVATE ${common_flags}
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${runtime}/node_environment.js")
  set_property(TARGET beeline_node APPEND PROPERTY LINK_DEPENDS ${runtime}/node_environment.js)

  # The page itself: the program with web/'s files, ready to serve (see cmake/web_page.cmake).
  set(page ${CMAKE_BINARY_DIR}/page)
  file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  add_custom_command(
    OUTPUT ${page}/index.html ${page}/build.json
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DPROGRAM=${CMAKE_BINARY_DIR}
            -DPAGE=${page} -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
    DEPENDS beeline_web ${page_sources} ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
    COMMENT "Putting the page together in ${page}")
  add_custom_target(web_page ALL DEPENDS ${page}/index.html)
endfunction()
