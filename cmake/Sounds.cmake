# Generated sounds: every effect, consume loop and song layer the sound system
# loads, synthesised and encoded by tools/soundgen.cpp at build time into the
# installation folder's sounds/. One command per file, so a parallel build
# makes them side by side. They depend on the generator's source, not its
# binary, so a relink for an unrelated library change does not remake them.
# Included from GameFolder.cmake, whose game_folder target builds these.
set(soundgen_files
  Start.ogg WallBounce.ogg LifeormTerminated.ogg AttractorAbsorb.ogg
  MoteAbsorb1.ogg MoteAbsorb2.ogg MoteAbsorb3.ogg MoteAbsorb4.ogg
  ConsumePart.ogg ConsumedPart.ogg ConsumeShort.ogg
  Song01.ogg Song02.ogg Song03.ogg Song04.ogg Song05.ogg Song06.ogg Song07.ogg Song08.ogg Song09.ogg
  Song10_Beat.ogg Song10_Base.ogg Song10_Tones.ogg Song10_ZonePulse.ogg Song10_WaveWash.ogg Song10_Static.ogg
  Song11_Drift.ogg Song11_Glow.ogg
)
file(MAKE_DIRECTORY ${VEXAL_GAME_DIR}/sounds)
foreach(f IN LISTS soundgen_files)
  add_custom_command(OUTPUT ${VEXAL_GAME_DIR}/sounds/${f}
    COMMAND soundgen ${VEXAL_GAME_DIR}/sounds ${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen.cpp
    COMMENT "Synthesising sounds/${f}" VERBATIM)
  list(APPEND game_outputs ${VEXAL_GAME_DIR}/sounds/${f})
endforeach()
