# The game's font, taken at build time from the Debian package fonts-wqy-microhei (one file with
# Latin and Chinese) and copied with its copyright file into ${CMAKE_BINARY_DIR}/fonts/, where
# the game finds it beside the program. Nothing of it is committed. Without the package the
# build warns and goes on; the game then draws its text in its built-in letters.
#
# Include after the gridwar_core target is defined.

set(GRIDWAR_FONT_FILE "wqy-microhei.ttc")
set(GRIDWAR_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
find_file(GRIDWAR_FONT_SOURCE ${GRIDWAR_FONT_FILE} PATHS /usr/share/fonts/truetype/wqy NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH
          DOC "The font file the build copies into the game's fonts folder")

if(GRIDWAR_FONT_SOURCE)
  set(GRIDWAR_FONT_COPYRIGHT /usr/share/doc/fonts-wqy-microhei/copyright)
  set(GRIDWAR_FONT_OUTPUTS ${GRIDWAR_FONT_DIR}/${GRIDWAR_FONT_FILE})
  set(GRIDWAR_FONT_COMMANDS COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GRIDWAR_FONT_SOURCE}
                            ${GRIDWAR_FONT_DIR}/${GRIDWAR_FONT_FILE})
  if(EXISTS ${GRIDWAR_FONT_COPYRIGHT})
    list(APPEND GRIDWAR_FONT_OUTPUTS ${GRIDWAR_FONT_DIR}/COPYRIGHT-wqy-microhei.txt)
    list(APPEND GRIDWAR_FONT_COMMANDS COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GRIDWAR_FONT_COPYRIGHT}
         ${GRIDWAR_FONT_DIR}/COPYRIGHT-wqy-microhei.txt)
  endif()
  add_custom_command(
    OUTPUT ${GRIDWAR_FONT_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDWAR_FONT_DIR}
    ${GRIDWAR_FONT_COMMANDS}
    DEPENDS ${GRIDWAR_FONT_SOURCE}
    COMMENT "Copying the game's font into ${GRIDWAR_FONT_DIR}"
    VERBATIM)
  add_custom_target(gridwar-font ALL DEPENDS ${GRIDWAR_FONT_OUTPUTS})
  add_dependencies(gridwar_core gridwar-font)
else()
  message(WARNING "${GRIDWAR_FONT_FILE} not found (Debian package fonts-wqy-microhei, see "
                  "scripts/install-deps.sh): the game draws its text in its built-in letters")
endif()

target_compile_definitions(gridwar_core PUBLIC GRIDWAR_FONT_DIR="${GRIDWAR_FONT_DIR}"
                                               GRIDWAR_FONT_FILE="${GRIDWAR_FONT_FILE}")
