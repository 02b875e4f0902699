# For the scripts run by cmake -P: the files that the compiler says a source depends on, from its
# make-style dependency output (-M), the target's name and the line continuations taken away.
# Headers not found yet (-MG) are listed as named, relative. what names the source in the
# message of a failure.
function(vmq_compiler_dependencies compiler flags file what result)
  execute_process(COMMAND ${compiler} ${flags} -x c++ -M -MG ${file}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${what} cannot be listed:\n${errors}")
  endif()
  string(REGEX REPLACE "^[^:]*:" "" output "${output}")
  string(REPLACE "\\\n" " " output "${output}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" output "${output}")
  list(FILTER output EXCLUDE REGEX "^$")
  set(${result} ${output} PARENT_SCOPE)
endfunction()
