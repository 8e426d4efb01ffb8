# The program's resource files and settings in the runtime folder: the texts
# (res/K5RMSGE, res/K5RMSGF) from data/texts/*.txt, the tables (res/K5RTBLE,
# res/K5RTBLF) from data/tables/*.txt, both built by tools/build_resources,
# and the system INI copied from data/K5R_SYS.ini with the folders it names.
set(QUILLON_RESOURCE_DIR "${QUILLON_RUNTIME_DIR}/res")
file(GLOB resource_text_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/texts/*.txt")
file(GLOB resource_table_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/tables/*.txt")
if(QUILLON_LETTER_RESOURCES)
  list(APPEND resource_table_sources "${QUILLON_LETTER_RESOURCES}")
endif()
file(GLOB_RECURSE resource_bitmaps CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/tables/*.bmp")

set(resource_outputs "")
foreach(kind IN ITEMS MSG TBL)
  if(kind STREQUAL "MSG")
    set(sources ${resource_text_sources})
  else()
    set(sources ${resource_table_sources})
  endif()
  add_custom_command(
    OUTPUT "${QUILLON_RESOURCE_DIR}/K5R${kind}E" "${QUILLON_RESOURCE_DIR}/K5R${kind}F"
    COMMAND build_resources --out "${QUILLON_RESOURCE_DIR}" --name "K5R${kind}E" ${sources}
    DEPENDS build_resources ${sources} ${resource_bitmaps}
    COMMENT "Building the resource files K5R${kind}E and K5R${kind}F"
    VERBATIM)
  list(APPEND resource_outputs "${QUILLON_RESOURCE_DIR}/K5R${kind}E" "${QUILLON_RESOURCE_DIR}/K5R${kind}F")
endforeach()

add_custom_command(
  OUTPUT "${QUILLON_RUNTIME_DIR}/K5R_SYS.ini"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/data/K5R_SYS.ini" "${QUILLON_RUNTIME_DIR}/K5R_SYS.ini"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${QUILLON_RUNTIME_DIR}/clients" "${QUILLON_RUNTIME_DIR}/temp"
          "${QUILLON_RUNTIME_DIR}/fmts" "${QUILLON_RUNTIME_DIR}/batch" "${QUILLON_RUNTIME_DIR}/received"
  DEPENDS "${PROJECT_SOURCE_DIR}/data/K5R_SYS.ini"
  COMMENT "Copying the system settings K5R_SYS.ini"
  VERBATIM)
list(APPEND resource_outputs "${QUILLON_RUNTIME_DIR}/K5R_SYS.ini")
add_custom_target(quillon_resources ALL DEPENDS ${resource_outputs})
