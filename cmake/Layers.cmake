# The layers of the program, lowest first, and the one list of the edges
# between them: each entry is "LAYER:LAYER BELOW ...", naming the only other
# layers whose headers the layer's files may include and whose libraries it
# links. A layer is the folder of the same name (its library quillon_LAYER).
# Read by cmake/Quillon.cmake to link the layers and by
# cmake/check_layers.cmake, which fails the build on any other include.
set(QUILLON_LAYER_EDGES
  "core:"
  "engine:core"
  "formroutines:engine core"
  "calc:formroutines engine core"
  "statements:calc formroutines engine core"
  "diagnostics:statements calc formroutines engine core"
  "printing:diagnostics statements calc formroutines engine core"
  "assembly:printing diagnostics statements calc formroutines engine core"
  "platform:core"
  "views:platform printing diagnostics core"
  "app:assembly views platform engine core"
)

# quillon_layer_edges(LAYER OUT): the layers LAYER may use.
function(quillon_layer_edges layer out)
  foreach(entry IN LISTS QUILLON_LAYER_EDGES)
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} name)
    if(name STREQUAL layer)
      math(EXPR start "${colon} + 1")
      string(SUBSTRING "${entry}" ${start} -1 below)
      separate_arguments(below UNIX_COMMAND "${below}")
      set(${out} "${below}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Layer ${layer} is not in QUILLON_LAYER_EDGES (cmake/Layers.cmake)")
endfunction()

# quillon_layer_names(OUT): every layer, lowest first.
function(quillon_layer_names out)
  set(names "")
  foreach(entry IN LISTS QUILLON_LAYER_EDGES)
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} name)
    list(APPEND names ${name})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
