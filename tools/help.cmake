# The program's help texts (English and French) go into the runtime folder's
# help/ directory, where the Help menu opens them.
foreach(language en fr)
  configure_file("${PROJECT_SOURCE_DIR}/data/help/quillon_${language}.html"
                 "${QUILLON_RUNTIME_DIR}/help/quillon_${language}.html" COPYONLY)
endforeach()
