# The start-up animation res/K5R.flc in the runtime folder, drawn and
# encoded by tools/make_splash_animation.
add_custom_command(
  OUTPUT "${QUILLON_RUNTIME_DIR}/res/K5R.flc"
  COMMAND make_splash_animation --out "${QUILLON_RUNTIME_DIR}/res/K5R.flc"
  DEPENDS make_splash_animation
  COMMENT "Drawing the start-up animation K5R.flc"
  VERBATIM)
add_custom_target(quillon_splash_animation ALL DEPENDS "${QUILLON_RUNTIME_DIR}/res/K5R.flc")
