# Generated assets: every texture of the asset store and the window cursor,
# painted by tools/assetgen.cpp at build time into the installation folder.
# Included from GameFolder.cmake, whose game_folder target builds these.
set(assetgen_textures
  BlobInnards.tga
  BlobSparkles.tga
  VelmorinthLogo.tga
  VexalIcon.tga
  VexalLogo.tga
  WallPiece.tga
  WallPieceCorner.tga
  WallPieceRed.tga
  ambient_complete.tga
  ambient_complete_g.tga
  ambient_master.tga
  ambient_master_g.tga
  anim_sparkle.tga
  attractor.tga
  biophobe_big1.tga
  biophobe_big2.tga
  biophobe_inter.tga
  biophobe_small1.tga
  biophobe_small2.tga
  button.tga
  circle.tga
  crosshair_arrow.tga
  drifter_big1.tga
  drifter_big2.tga
  drifter_inter1.tga
  drifter_inter2.tga
  drifter_small1.tga
  drifter_small2.tga
  force_complete.tga
  force_complete_g.tga
  force_master.tga
  force_master_g.tga
  heading_big.tga
  heading_small.tga
  learn1.tga
  learn1_g.tga
  learn2.tga
  learn2_g.tga
  learn3.tga
  learn3_g.tga
  ovarium_base1_big.tga
  ovarium_base1_inter.tga
  ovarium_base1_small.tga
  ovarium_base2_big.tga
  ovarium_base2_small.tga
  ovarium_particle_big.tga
  ovarium_particle_small.tga
  particle_atomic.tga
  particle_noise.tga
  player1.tga
  player2.tga
  player3.tga
  player4.tga
  player5.tga
  player6.tga
  player7.tga
  repulsor_base.tga
  repulsor_layer.tga
  simple_big.tga
  simple_inter.tga
  simple_small.tga
  sizegoal_inerts.tga
  sizegoal_shell.tga
  smart_complete.tga
  smart_complete_g.tga
  smart_master.tga
  smart_master_g.tga
  sun.tga
  sun_g.tga
  swirler_big1.tga
  swirler_big2.tga
  swirler_inter.tga
  swirler_small1.tga
  swirler_small2.tga
  target_big.tga
  target_inter.tga
  target_small.tga
  timewarp_inerts.tga
  timewarp_shell.tga
  unknown_g.tga
  voyager.tga
  voyager_g.tga
  whiteblob.tga
)
set(assetgen_outputs ${VEXAL_GAME_DIR}/Vexal.cur)
foreach(t IN LISTS assetgen_textures)
  list(APPEND assetgen_outputs ${VEXAL_GAME_DIR}/Textures/${t})
endforeach()
# The lettering of the logos and icons comes from the game's own font.
add_custom_command(OUTPUT ${assetgen_outputs}
  COMMAND assetgen ${VEXAL_GAME_DIR} ${VEXAL_GAME_DIR}/fonts/FortuneCity.ttf
  DEPENDS assetgen ${VEXAL_GAME_DIR}/fonts/FortuneCity.ttf
  COMMENT "Painting textures and the cursor" VERBATIM)
list(APPEND game_outputs ${assetgen_outputs})
