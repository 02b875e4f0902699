# How the programs of the issue are built, and the rule that keeps them off the host: the code
# of common/, shell/, review/ and anim/ includes platform/ headers and the standard library
# only, never the terminal, signals, threads, audio or the module player.

set(VMQ_PROGRAM_INCLUDE_CHECK ${CMAKE_SOURCE_DIR}/cmake/CheckProgramIncludes.cmake)

function(vmq_check_program_includes target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files "")
  foreach(source IN LISTS sources)
    if(IS_ABSOLUTE ${source})
      set(path ${source})
    else()
      set(path ${source_dir}/${source})
    endif()
    if(EXISTS ${path})
      list(APPEND files ${path})
      string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
      if(EXISTS ${header})
        list(APPEND files ${header})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFILES="${files}" -DSTAMP=${stamp} -P ${VMQ_PROGRAM_INCLUDE_CHECK}
    DEPENDS ${files} ${VMQ_PROGRAM_INCLUDE_CHECK}
    COMMENT "Checking that ${target} includes no host headers")
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# A library of program code (common/, shell/, review/, anim/).
function(vmq_program_library target)
  add_library(${target} STATIC ${ARGN})
  vmq_check_program_includes(${target})
endfunction()

# A program of the issue, written into the issue folder under the name it is delivered by.
function(vmq_program target delivered_name)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${delivered_name}
    SUFFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${VMQ_ISSUE_DIR})
  vmq_check_program_includes(${target})
  set_property(GLOBAL APPEND PROPERTY VMQ_ISSUE_PROGRAMS ${target})
endfunction()
