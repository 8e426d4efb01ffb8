# The compiled layouts: res/K5RLAYE and res/K5RLAYF in the runtime folder,
# built by tools/build_layouts from the forms catalogue data/forms/*.txt and
# the designed layouts data/layouts/*.lay (layout text form, one file per
# form, named after its form code); the other layouts take their words from
# the line table data/lines/*.txt and the forms lists. Every catalogue
# form gets a layout. build_layouts also checks the table and the layouts
# against what tools/list_cell_uses finds the program's code reads and
# writes (cell_uses.txt in the build folder, made from the built forms
# database and texts): every cell read that nothing writes has a field, but
# for the cells of data/cell_uses/not_typed.txt and the open findings of
# data/cell_uses/open.txt, and every "calc" row is written.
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
# The check runs where the tests are built; a build of the fuzz targets
# alone compiles the layouts without it.
set(cell_use_args "")
set(cell_use_depends "")
if(QUILLON_TESTS)
  set(cell_uses "${CMAKE_CURRENT_BINARY_DIR}/cell_uses.txt")
  add_custom_command(
    OUTPUT "${cell_uses}"
    COMMAND list_cell_uses --runtime "${QUILLON_RUNTIME_DIR}" --out "${cell_uses}"
    DEPENDS list_cell_uses "${QUILLON_RUNTIME_DIR}/frms.db" "${QUILLON_RUNTIME_DIR}/res/K5RMSGE"
            "${QUILLON_RUNTIME_DIR}/res/K5RTBLE" "${QUILLON_RUNTIME_DIR}/fmts/default.fmt"
    COMMENT "Finding the cells the program's code reads and writes"
    VERBATIM)
  set(cell_use_args --cell-uses "${cell_uses}" --not-typed "${PROJECT_SOURCE_DIR}/data/cell_uses/not_typed.txt"
                    --open "${PROJECT_SOURCE_DIR}/data/cell_uses/open.txt")
  set(cell_use_depends "${cell_uses}" "${PROJECT_SOURCE_DIR}/data/cell_uses/not_typed.txt"
                       "${PROJECT_SOURCE_DIR}/data/cell_uses/open.txt")
endif()
add_custom_command(
  OUTPUT "${QUILLON_RUNTIME_DIR}/res/K5RLAYE" "${QUILLON_RUNTIME_DIR}/res/K5RLAYF"
  COMMAND build_layouts --out "${QUILLON_RUNTIME_DIR}/res" --name K5RLAYE ${layout_catalogue_args}
          ${layout_lines_args} --form-list "${PROJECT_SOURCE_DIR}/data/tables/form_lists.txt"
          ${cell_use_args} ${layout_sources}
  DEPENDS build_layouts ${layout_catalogue} ${layout_sources} ${layout_lines} ${cell_use_depends}
          "${PROJECT_SOURCE_DIR}/data/tables/form_lists.txt"
  COMMENT "Compiling the form layouts into K5RLAYE and K5RLAYF"
  VERBATIM)
add_custom_target(quillon_layouts ALL DEPENDS "${QUILLON_RUNTIME_DIR}/res/K5RLAYE" "${QUILLON_RUNTIME_DIR}/res/K5RLAYF")
