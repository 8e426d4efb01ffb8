# The shipped printer definitions: sys_data/printdef.drv in the runtime
# folder, from data/printers/printdef.txt.
add_custom_command(
  OUTPUT "${QUILLON_RUNTIME_DIR}/sys_data/printdef.drv"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${QUILLON_RUNTIME_DIR}/sys_data"
  COMMAND build_printer_definitions --out "${QUILLON_RUNTIME_DIR}/sys_data/printdef.drv" "${PROJECT_SOURCE_DIR}/data/printers/printdef.txt"
  DEPENDS build_printer_definitions "${PROJECT_SOURCE_DIR}/data/printers/printdef.txt"
  COMMENT "Building the printer definitions printdef.drv"
  VERBATIM)
add_custom_target(quillon_printer_definitions ALL DEPENDS "${QUILLON_RUNTIME_DIR}/sys_data/printdef.drv")
