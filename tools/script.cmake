# The headless script driver: tools/quillon_script.cpp built as
# "quillon-script" into the runtime folder, beside frms.db and the resource
# files it runs with.
if(TARGET quillon_script)
  set_target_properties(quillon_script PROPERTIES
    OUTPUT_NAME quillon-script
    RUNTIME_OUTPUT_DIRECTORY "${QUILLON_RUNTIME_DIR}")
endif()
