# The laser printers' soft fonts and their metric tables: res/K5RFNTE and
# res/K5RFNTF in the runtime folder, rendered by tools/build_soft_fonts
# from the free Liberation faces (Debian package fonts-liberation2).
find_package(Freetype REQUIRED)
target_link_libraries(build_soft_fonts PRIVATE Freetype::Freetype)
find_path(QUILLON_SOFT_FONT_DIR LiberationSans-Regular.ttf
  PATHS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation
  NO_DEFAULT_PATH)
if(NOT QUILLON_SOFT_FONT_DIR)
  message(FATAL_ERROR "The Liberation fonts are missing: install fonts-liberation2 (./setup.sh)")
endif()
add_custom_command(
  OUTPUT "${QUILLON_RUNTIME_DIR}/res/K5RFNTE" "${QUILLON_RUNTIME_DIR}/res/K5RFNTF"
  COMMAND build_soft_fonts --fonts "${QUILLON_SOFT_FONT_DIR}" --out "${QUILLON_RUNTIME_DIR}/res" --name K5RFNTE
  DEPENDS build_soft_fonts
  COMMENT "Rendering the laser soft fonts into K5RFNTE and K5RFNTF"
  VERBATIM)
add_custom_target(quillon_soft_fonts ALL DEPENDS "${QUILLON_RUNTIME_DIR}/res/K5RFNTE" "${QUILLON_RUNTIME_DIR}/res/K5RFNTF")
