# Assembles the installation folder: the executable, the authored data files
# of data/ (copied as they are), the font with its licence, and the assets the
# generator makes (cmake/Assets.cmake).
file(GLOB_RECURSE data_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/data/*)
set(game_outputs)
foreach(f IN LISTS data_files)
  add_custom_command(OUTPUT ${VEXAL_GAME_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${f} ${VEXAL_GAME_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${f} VERBATIM)
  list(APPEND game_outputs ${VEXAL_GAME_DIR}/${f})
endforeach()

# The game's font: DejaVu Sans, copied unmodified, its licence beside it.
set(dejavu_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(dejavu_licence /usr/share/doc/fonts-dejavu-core/copyright)
add_custom_command(OUTPUT ${VEXAL_GAME_DIR}/fonts/FortuneCity.ttf ${VEXAL_GAME_DIR}/fonts/LICENSE-DejaVu.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXAL_GAME_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${dejavu_font} ${VEXAL_GAME_DIR}/fonts/FortuneCity.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${dejavu_licence} ${VEXAL_GAME_DIR}/fonts/LICENSE-DejaVu.txt
  DEPENDS ${dejavu_font} VERBATIM)
list(APPEND game_outputs ${VEXAL_GAME_DIR}/fonts/FortuneCity.ttf)

include(Assets OPTIONAL)
include(Sounds OPTIONAL)

add_custom_target(game_folder ALL DEPENDS ${game_outputs})
add_dependencies(vexal game_folder)
