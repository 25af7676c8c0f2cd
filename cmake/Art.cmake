# The game's pictures, built from source into ${CMAKE_BINARY_DIR}/art (one folder per atlas:
# player0, Animation, build, UI). scripts/build-art.py fetches the Game Icons set once with
# `npm pack` into ${CMAKE_BINARY_DIR}/art-cache, checks it, and rasterises the pictures named
# in data/art/icons.json with rsvg-convert. Without npm or the network the step still succeeds
# (with a warning) and the game draws its own plates instead.
#
# Include after the gridwar_core target is defined.

set(GRIDWAR_ICONS_VERSION "1.2.4" CACHE STRING "Version of @iconify-json/game-icons the pictures are drawn from")
set(GRIDWAR_ICONS_SHA1 "a0a19eb4a4ab4c6544856a2f2755457473cc8aec" CACHE STRING
    "SHA-1 of the @iconify-json/game-icons tarball of that version")
option(GRIDWAR_BUILD_ART "Build the unit, building and interface pictures" ON)

set(GRIDWAR_ART_DIR "${CMAKE_BINARY_DIR}/art")

if(GRIDWAR_BUILD_ART)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    file(GLOB GRIDWAR_ANIMATION_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/animations/*.json)
    # The stamp is written only when a whole art folder has been made; without the icon set it
    # says so and the step runs again at the next build.
    add_custom_command(
      OUTPUT ${GRIDWAR_ART_DIR}/art.stamp
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/build-art.py
              --data ${CMAKE_SOURCE_DIR}/data --out ${GRIDWAR_ART_DIR}
              --cache ${CMAKE_BINARY_DIR}/art-cache
              --version ${GRIDWAR_ICONS_VERSION} --sha1 ${GRIDWAR_ICONS_SHA1}
      DEPENDS ${CMAKE_SOURCE_DIR}/scripts/build-art.py ${CMAKE_SOURCE_DIR}/data/art/icons.json ${CMAKE_SOURCE_DIR}/data/art/portraits.json
              ${GRIDWAR_ANIMATION_FILES}
      COMMENT "Drawing the game's pictures into ${GRIDWAR_ART_DIR}"
      VERBATIM)
    add_custom_target(gridwar-art ALL DEPENDS ${GRIDWAR_ART_DIR}/art.stamp)
    add_dependencies(gridwar_core gridwar-art)
  else()
    message(WARNING "python3 not found: the game's pictures are not built; drawn plates stand in")
  endif()
endif()

target_compile_definitions(gridwar_core PUBLIC GRIDWAR_ART_DIR="${GRIDWAR_ART_DIR}")
