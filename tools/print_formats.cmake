# The print formats shipped in the built tree (fmts/NAME.fmt), written by
# tools/make_print_format from data/print_formats/NAME.txt and the form
# registry: default.fmt for new returns, eprnserv.fmt for the Print Service.
file(GLOB print_format_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/print_formats/*.txt")
set(print_format_files)
foreach(source IN LISTS print_format_sources)
  get_filename_component(name "${source}" NAME_WE)
  set(output "${QUILLON_RUNTIME_DIR}/fmts/${name}.fmt")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${QUILLON_RUNTIME_DIR}/fmts"
    COMMAND make_print_format "${source}" "${output}"
    DEPENDS make_print_format "${source}"
    COMMENT "Writing the print format ${name}.fmt"
    VERBATIM)
  list(APPEND print_format_files "${output}")
endforeach()
add_custom_target(shipped_print_formats ALL DEPENDS ${print_format_files})
