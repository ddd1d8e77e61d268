# The exported names of a library are the ones its public header declares:
# every export is declared on one line that begins with the header's API
# macro (ZUL_API or FYN_API). From those lines a linker version script is
# generated, so that the dynamic symbol table holds exactly those names and
# nothing else (no C++ symbols of the standard library or of our internals).

function(dbe_exported_names header macro out_var)
  file(STRINGS "${header}" lines REGEX "^${macro} ")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ ]*\\(")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(dbe_version_script target header macro)
  dbe_exported_names("${header}" "${macro}" names)
  set(script "{\n")
  if(names)
    string(APPEND script "  global:\n")
  endif()
  foreach(n IN LISTS names)
    string(APPEND script "    ${n};\n")
  endforeach()
  string(APPEND script "  local: *;\n};\n")
  set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
  file(CONFIGURE OUTPUT "${map}" CONTENT "${script}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}" "LINKER:--no-undefined")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  string(REPLACE ";" "\n" listing "${names}")
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports" CONTENT "${listing}\n")
endfunction()
