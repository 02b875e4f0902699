# How the issue's content sources become part of the programs.

# vmq_packed_screens(<library> HEADER <content/name.h> PICTURES <a.pic> ...)
#
# Packs the pictures (paths relative to the calling folder) into one static library whose header
# declares a PackedScreen constant per picture; program code includes it by the HEADER name,
# which lies under the build's generated folder. A fault in a source stops the build with its
# place in the picture.
function(vmq_packed_screens target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER" "PICTURES")
  if(NOT arg_HEADER OR NOT arg_PICTURES)
    message(FATAL_ERROR "vmq_packed_screens(${target}) needs HEADER and PICTURES")
  endif()
  set(header ${CMAKE_BINARY_DIR}/generated/${arg_HEADER})
  string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
  set(pictures "")
  foreach(picture IN LISTS arg_PICTURES)
    get_filename_component(path ${picture} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND pictures ${path})
  endforeach()
  get_filename_component(header_dir ${header} DIRECTORY)
  add_custom_command(OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND vmq-pack-pictures --include ${arg_HEADER} --header ${header} --source ${source} ${pictures}
    DEPENDS vmq-pack-pictures ${pictures}
    COMMENT "Packing the pictures of ${arg_HEADER}"
    VERBATIM)
  add_library(${target} STATIC ${source} ${header})
  vmq_check_program_includes(${target})
endfunction()

# vmq_animation_streams(<library> HEADER <content/name.h> CATALOGUE <catalogue.txt> STREAMS <a.ans> ...)
#
# Checks the streams (paths relative to the calling folder) against the stream format and the
# facts of their catalogue rows, then makes one static library of their line tables with a
# source per stream, so that a program links only the streams it plays. Program code includes
# the HEADER name, which lies under the build's generated folder.
function(vmq_animation_streams target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;CATALOGUE" "STREAMS")
  if(NOT arg_HEADER OR NOT arg_CATALOGUE OR NOT arg_STREAMS)
    message(FATAL_ERROR "vmq_animation_streams(${target}) needs HEADER, CATALOGUE and STREAMS")
  endif()
  set(header ${CMAKE_BINARY_DIR}/generated/${arg_HEADER})
  get_filename_component(header_dir ${header} DIRECTORY)
  string(REGEX REPLACE "\\.h$" "" source_dir ${header})
  get_filename_component(catalogue ${arg_CATALOGUE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(streams "")
  set(sources "")
  foreach(stream IN LISTS arg_STREAMS)
    get_filename_component(path ${stream} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(base ${stream} NAME_WE)
    list(APPEND streams ${path})
    list(APPEND sources ${source_dir}/${base}.cpp)
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND vmq-check-stream --quiet --strict --catalogue ${catalogue} --stamp ${stamp} ${streams}
    DEPENDS vmq-check-stream ${catalogue} ${streams}
    COMMENT "Checking the animation streams of ${arg_HEADER}"
    VERBATIM)
  add_custom_command(OUTPUT ${header} ${sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir} ${source_dir}
    COMMAND vmq-pack-streams --include ${arg_HEADER} --header ${header} --source-dir ${source_dir} ${streams}
    DEPENDS vmq-pack-streams ${streams} ${stamp}
    COMMENT "Making the line tables of ${arg_HEADER}"
    VERBATIM)
  add_library(${target} STATIC ${sources} ${header})
  vmq_check_program_includes(${target})
endfunction()
