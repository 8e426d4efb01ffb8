# The default client-letter templates: data/letters/*.let checked and
# written in the PC character set into the runtime folder, and a generated
# resource source of the same templates (2100, form) for the resource
# files, added to the table sources of tools/resources.cmake.
file(GLOB letter_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/letters/*.let")
set(QUILLON_LETTER_RESOURCES "${CMAKE_BINARY_DIR}/generated/letters.txt")
set(letter_outputs "${QUILLON_LETTER_RESOURCES}")
foreach(src IN LISTS letter_sources)
  get_filename_component(letter_name "${src}" NAME)
  list(APPEND letter_outputs "${QUILLON_RUNTIME_DIR}/${letter_name}")
endforeach()
add_custom_command(
  OUTPUT ${letter_outputs}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated" "${QUILLON_RUNTIME_DIR}"
  COMMAND build_letters --out "${QUILLON_RUNTIME_DIR}" --resources "${QUILLON_LETTER_RESOURCES}" ${letter_sources}
  DEPENDS build_letters ${letter_sources}
  COMMENT "Building the client-letter templates"
  VERBATIM)
add_custom_target(quillon_letters ALL DEPENDS ${letter_outputs})
