# The headless script driver: tools/quillon_script.cpp built as
# "quillon-script" into the runtime folder, beside frms.db and the resource
# files it runs with. With the window layer built it also prints to PDF
# through the desktop's printing (an offscreen Qt application).
if(TARGET quillon_script)
  set_target_properties(quillon_script PROPERTIES
    OUTPUT_NAME quillon-script
    RUNTIME_OUTPUT_DIRECTORY "${QUILLON_RUNTIME_DIR}")
  if(QUILLON_GUI)
    target_link_libraries(quillon_script PRIVATE quillon_platform)
    target_compile_definitions(quillon_script PRIVATE QUILLON_SCRIPT_PDF=1)
  endif()
endif()
