# The compiled layouts: res/K5RLAYE and res/K5RLAYF in the runtime folder,
# built by tools/build_layouts from the forms catalogue data/forms/*.txt and
# the designed layouts data/layouts/*.lay (layout text form, one file per
# form, named after its form code); the other layouts take their words from
# the line table data/lines/*.txt and the forms lists. Every catalogue
# form gets a layout.
file(GLOB layout_catalogue CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/forms/*.txt")
file(GLOB layout_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/layouts/*.lay")
file(GLOB layout_lines CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/lines/*.txt")
set(layout_lines_args "")
foreach(file IN LISTS layout_lines)
  list(APPEND layout_lines_args --lines "${file}")
endforeach()
set(layout_catalogue_args "")
foreach(file IN LISTS layout_catalogue)
  list(APPEND layout_catalogue_args --catalogue "${file}")
endforeach()
add_custom_command(
  OUTPUT "${QUILLON_RUNTIME_DIR}/res/K5RLAYE" "${QUILLON_RUNTIME_DIR}/res/K5RLAYF"
  COMMAND build_layouts --out "${QUILLON_RUNTIME_DIR}/res" --name K5RLAYE ${layout_catalogue_args}
          ${layout_lines_args} --form-list "${PROJECT_SOURCE_DIR}/data/tables/form_lists.txt"
          ${layout_sources}
  DEPENDS build_layouts ${layout_catalogue} ${layout_sources} ${layout_lines}
          "${PROJECT_SOURCE_DIR}/data/tables/form_lists.txt"
  COMMENT "Compiling the form layouts into K5RLAYE and K5RLAYF"
  VERBATIM)
add_custom_target(quillon_layouts ALL DEPENDS "${QUILLON_RUNTIME_DIR}/res/K5RLAYE" "${QUILLON_RUNTIME_DIR}/res/K5RLAYF")
