# Data files of the frame window in the runtime folder: the help texts
# (English and French) under help/, opened by the Help menu, and the
# standard colour scheme named by [CustomColors] of the system settings.
foreach(language en fr)
  configure_file("${PROJECT_SOURCE_DIR}/data/help/quillon_${language}.html"
                 "${QUILLON_RUNTIME_DIR}/help/quillon_${language}.html" COPYONLY)
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/data/colors/K5RCOLOR.ini" "${QUILLON_RUNTIME_DIR}/K5RCOLOR.ini" COPYONLY)
