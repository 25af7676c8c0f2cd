# The game for the browser, built with Debian's emscripten (scripts/web.sh runs it):
#   emcmake cmake -S . -B build-web -DGRIDWAR_PUGIXML_SOURCE=DIR && cmake --build build-web
# The engine layer's display, renderer, input, sound, WebSocket and lasting store are the
# browser's (src/platform/web/, on Emscripten's HTML5, WebGL, Web Audio and IDBFS), in place of
# the SDL2 and Beast parts; the game code is the same. Pictures and the font go through stb
# (libstb-dev); pugixml is compiled from its Debian source package; the header-only libraries
# come from the machine's Debian packages. The page is written into ${CMAKE_BINARY_DIR}/site:
# index.html, gridwar.js, gridwar.wasm, gridwar.data (the data, the pictures and the font)
# and sound/ (fetched when first played).
#
# Included by the top-level CMakeLists.txt in place of the desktop build.

set(GRIDWAR_PUGIXML_SOURCE "" CACHE PATH "pugixml's source folder (its src/ holds pugixml.cpp)")
if(NOT EXISTS "${GRIDWAR_PUGIXML_SOURCE}/src/pugixml.cpp")
  message(FATAL_ERROR "GRIDWAR_PUGIXML_SOURCE must name pugixml's source (scripts/install-web-deps.sh fetches it)")
endif()

# The header-only libraries and stb, each reached through a folder of its own (never the whole
# of /usr/include, whose C library is the machine's, not the browser's).
set(GRIDWAR_WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
file(MAKE_DIRECTORY ${GRIDWAR_WEB_INCLUDE})
foreach(dir nlohmann tweeny CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${GRIDWAR_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
if(NOT EXISTS /usr/include/stb/stb_truetype.h)
  message(FATAL_ERROR "stb is missing (Debian package libstb-dev, scripts/install-web-deps.sh)")
endif()

set(GRIDWAR_DATA_DIR "/data")
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/CharconvFloat.h")
add_link_options(-fexceptions)

file(GLOB_RECURSE GRIDWAR_LIB_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/common/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/battle/*.cpp ${CMAKE_SOURCE_DIR}/src/units/*.cpp ${CMAKE_SOURCE_DIR}/src/map/*.cpp
  ${CMAKE_SOURCE_DIR}/src/interaction/*.cpp ${CMAKE_SOURCE_DIR}/src/ai/*.cpp
  ${CMAKE_SOURCE_DIR}/src/scripting/*.cpp ${CMAKE_SOURCE_DIR}/src/session/*.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/*.cpp ${CMAKE_SOURCE_DIR}/src/online/*.cpp
  ${CMAKE_SOURCE_DIR}/src/services/*.cpp)
# The desktop's parts make way for the browser's.
list(FILTER GRIDWAR_LIB_SOURCES EXCLUDE REGEX "/src/platform/sdl/")
list(REMOVE_ITEM GRIDWAR_LIB_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/net/WebSocketClient.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/net/WebSocketServer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/FrameLoop.cpp)
add_library(gridwar_core STATIC ${GRIDWAR_LIB_SOURCES} ${GRIDWAR_PUGIXML_SOURCE}/src/pugixml.cpp)
target_include_directories(gridwar_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${GRIDWAR_PUGIXML_SOURCE}/src)
target_include_directories(gridwar_core SYSTEM PUBLIC ${GRIDWAR_WEB_INCLUDE} /usr/include/stb)
target_compile_definitions(gridwar_core PUBLIC GRIDWAR_DATA_DIR="${GRIDWAR_DATA_DIR}")
set_source_files_properties(${GRIDWAR_PUGIXML_SOURCE}/src/pugixml.cpp src/platform/web/StbImplementation.cpp
  PROPERTIES COMPILE_OPTIONS "-w")
include(cmake/Art.cmake)
include(cmake/Font.cmake)
include(cmake/Sound.cmake)

set(GRIDWAR_SITE "${CMAKE_BINARY_DIR}/site")
file(GLOB_RECURSE GRIDWAR_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
add_executable(gridwar ${GRIDWAR_APP_SOURCES})
target_link_libraries(gridwar PRIVATE gridwar_core)
set_target_properties(gridwar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GRIDWAR_SITE} SUFFIX ".js")
# The page's files system, read from the package at start-up: the data and the font where the
# game looks for them beside itself (the program sits in the root folder), the pictures where
# the build made them (the folder the game was built with).
target_link_options(gridwar PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  "-sEXPORTED_FUNCTIONS=['_main','_gridwar_query','_gw_store_flush_again']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString']"
  -sFORCE_FILESYSTEM=1 -lidbfs.js -lwebsocket.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${GRIDWAR_ART_DIR}@${GRIDWAR_ART_DIR}"
  "SHELL:--preload-file ${GRIDWAR_FONT_DIR}@/fonts"
  "SHELL:--exclude-file *.tmp")
set_property(TARGET gridwar APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
# The page itself, and the sound beside it.
add_custom_command(OUTPUT ${GRIDWAR_SITE}/index.html ${GRIDWAR_SITE}/sound
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDWAR_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${GRIDWAR_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E create_symlink ../sound ${GRIDWAR_SITE}/sound
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html
  VERBATIM)
add_custom_target(gridwar-page ALL DEPENDS ${GRIDWAR_SITE}/index.html)
