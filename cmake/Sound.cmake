# The game's sound, made at build time into ${CMAKE_BINARY_DIR}/sound/, where the game finds it
# beside the program: the effects synthesised from data/sound/effects.json by
# scripts/build-sound.py (sound/effects/NAME.wav), and the music written as MIDI from
# data/music/scores.json and rendered with FluidSynth and the General MIDI soundfont by
# scripts/build-music.py (sound/music/NAME.ogg). Nothing of it is committed. Without
# fluidsynth, oggenc or the soundfont (scripts/install-deps.sh) the music step warns and the
# game plays without music.
#
# Include after the gridwar_core target is defined.

option(GRIDWAR_BUILD_SOUND "Build the sound effects and the music" ON)
set(GRIDWAR_SOUND_DIR "${CMAKE_BINARY_DIR}/sound")
set(GRIDWAR_SOUNDFONT "/usr/share/sounds/sf2/FluidR3_GM.sf2" CACHE FILEPATH
    "The General MIDI soundfont the music is rendered with (Debian package fluid-soundfont-gm)")

if(GRIDWAR_BUILD_SOUND)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_custom_command(
      OUTPUT ${GRIDWAR_SOUND_DIR}/effects/effects.txt
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/build-sound.py
              --recipes ${CMAKE_SOURCE_DIR}/data/sound/effects.json --out ${GRIDWAR_SOUND_DIR}/effects
      DEPENDS ${CMAKE_SOURCE_DIR}/scripts/build-sound.py ${CMAKE_SOURCE_DIR}/data/sound/effects.json
      COMMENT "Synthesising the sound effects into ${GRIDWAR_SOUND_DIR}/effects"
      VERBATIM)
    add_custom_command(
      OUTPUT ${GRIDWAR_SOUND_DIR}/music/music.txt
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/build-music.py
              --scores ${CMAKE_SOURCE_DIR}/data/music/scores.json --out ${GRIDWAR_SOUND_DIR}/music
              --soundfont ${GRIDWAR_SOUNDFONT}
      DEPENDS ${CMAKE_SOURCE_DIR}/scripts/build-music.py ${CMAKE_SOURCE_DIR}/data/music/scores.json
      COMMENT "Composing and rendering the music into ${GRIDWAR_SOUND_DIR}/music"
      VERBATIM)
    add_custom_target(gridwar-sound ALL DEPENDS ${GRIDWAR_SOUND_DIR}/effects/effects.txt
                                                ${GRIDWAR_SOUND_DIR}/music/music.txt)
  else()
    message(WARNING "python3 not found: the sound is not built; the game plays silent")
  endif()
endif()

target_compile_definitions(gridwar_core PUBLIC GRIDWAR_SOUND_DIR="${GRIDWAR_SOUND_DIR}")
