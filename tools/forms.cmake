# The forms database: frms.db in the runtime folder, built from the forms
# catalogue data/forms/*.txt and checked against the list of cell uses
# tests/data/cell_uses.txt when it exists.
file(GLOB forms_catalogue CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/forms/*.txt")
file(GLOB forms_cell_uses CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/data/cell_uses.txt")
if(forms_catalogue)
  set(forms_uses_args "")
  if(forms_cell_uses)
    set(forms_uses_args --uses ${forms_cell_uses})
  endif()
  add_custom_command(
    OUTPUT "${QUILLON_RUNTIME_DIR}/frms.db"
    COMMAND build_forms_db --require-registry ${forms_uses_args}
            --output "${QUILLON_RUNTIME_DIR}/frms.db" ${forms_catalogue}
    DEPENDS build_forms_db ${forms_catalogue} ${forms_cell_uses}
    COMMENT "Building frms.db from the forms catalogue"
    VERBATIM)
  add_custom_target(forms_db ALL DEPENDS "${QUILLON_RUNTIME_DIR}/frms.db")
else()
  message(STATUS "No forms catalogue under data/forms: frms.db is not built")
endif()
