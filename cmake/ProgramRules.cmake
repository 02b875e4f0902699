# How the programs of the issue are built, and the rule that keeps them off the host: the code
# of common/, shell/, review/, anim/ and content/ reaches the PC through the guest headers of
# platform/ and the standard library only, never the machine's internals, the terminal, signals,
# threads, audio or the module player.

set(VMQ_PROGRAM_INCLUDE_CHECK ${CMAKE_SOURCE_DIR}/cmake/CheckProgramIncludes.cmake)
set(VMQ_COMPILER_DEPENDENCIES ${CMAKE_SOURCE_DIR}/cmake/CompilerDependencies.cmake)
# The parts of the standard library that program code may include.
set(VMQ_PROGRAM_SYSTEM_HEADERS
  algorithm array atomic bit cctype cmath compare cstddef cstdint cstdio cstdlib cstring
  functional initializer_list iterator limits memory numeric optional random source_location
  span string string_view tuple type_traits utility variant vector)

# The headers of platform/ that program code may include: the PC's types, the BIOS, DOS and
# run-time services, and the kits. None of them includes a machine internal or a system header
# beyond the standard library.
set(VMQ_GUEST_HEADERS
  platform/pc/pc_types.h
  platform/bios/video_bios.h
  platform/dos/dos.h
  platform/runtime/runtime.h
  platform/runtime/text_file.h
  platform/console/console.h
  platform/windows/windows.h
  platform/keyinput/keyinput.h
  platform/music/music.h
  platform/ports/ports.h
  platform/overlay/overlay.h)

# What those headers reach on this compiler, once for every check.
set(VMQ_PROGRAM_INCLUDE_BASELINE ${CMAKE_BINARY_DIR}/program-include-baseline.txt)
add_custom_command(OUTPUT ${VMQ_PROGRAM_INCLUDE_BASELINE}
  COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSTANDARD=${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
          "-DALLOWED_SYSTEM=${VMQ_PROGRAM_SYSTEM_HEADERS}" -DOUTPUT=${VMQ_PROGRAM_INCLUDE_BASELINE}
          -P ${CMAKE_SOURCE_DIR}/cmake/ProgramIncludeBaseline.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/ProgramIncludeBaseline.cmake ${VMQ_COMPILER_DEPENDENCIES}
  COMMENT "Listing what the standard library's allowed headers include"
  VERBATIM)
add_custom_target(vmq_program_include_baseline DEPENDS ${VMQ_PROGRAM_INCLUDE_BASELINE})

# Checks every source of the target, and the headers named like them, on the compiler's own
# dependency output with the target's include directories and definitions, whenever the target is built anew.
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
    if(path MATCHES "\\.(cpp|h)$")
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
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSTANDARD=${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
            "-DINCLUDES=$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>"
            "-DDEFINITIONS=$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>" "-DFILES=${files}"
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
            "-DGUEST_HEADERS=${VMQ_GUEST_HEADERS}" "-DALLOWED_SYSTEM=${VMQ_PROGRAM_SYSTEM_HEADERS}"
            -DBASELINE=${VMQ_PROGRAM_INCLUDE_BASELINE} -DSTAMP=${stamp} -P ${VMQ_PROGRAM_INCLUDE_CHECK}
    DEPENDS ${target} ${files} ${VMQ_PROGRAM_INCLUDE_CHECK} ${VMQ_COMPILER_DEPENDENCIES} ${VMQ_PROGRAM_INCLUDE_BASELINE}
    COMMENT "Checking that ${target} reaches the PC through its guest headers only"
    VERBATIM)
  add_custom_target(${target}_includes ALL DEPENDS ${stamp})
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
