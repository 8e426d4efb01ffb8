# The default print format in the built tree (fmts/default.fmt), written by
# tools/make_default_fmt from the form registry.
set(QUILLON_DEFAULT_FMT "${QUILLON_RUNTIME_DIR}/fmts/default.fmt")
add_custom_command(
  OUTPUT "${QUILLON_DEFAULT_FMT}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${QUILLON_RUNTIME_DIR}/fmts"
  COMMAND make_default_fmt "${QUILLON_DEFAULT_FMT}"
  DEPENDS make_default_fmt
  COMMENT "Writing the default print format")
add_custom_target(default_print_format ALL DEPENDS "${QUILLON_DEFAULT_FMT}")
