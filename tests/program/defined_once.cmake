# No function is defined in two of the deliverables: the program exports
# its symbols and the libraries are linked without -Bsymbolic, so a second
# definition of a name takes the place of the first wherever the libraries
# call it. FILES lists the program and both libraries.
foreach(file IN LISTS FILES)
  execute_process(COMMAND nm -D --defined-only ${file} OUTPUT_VARIABLE listing
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${file}")
  endif()
  string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" defined "${listing}")
  foreach(line IN LISTS defined)
    string(REGEX REPLACE "^[0-9a-f]+ T " "" name "${line}")
    if(DEFINED owner_${name})
      list(APPEND twice "${name} (${owner_${name}} and ${file})")
    else()
      set(owner_${name} ${file})
    endif()
  endforeach()
endforeach()
if(twice)
  list(JOIN twice "\n  " text)
  message(FATAL_ERROR "defined in two deliverables:\n  ${text}")
endif()
