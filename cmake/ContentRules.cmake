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
endfunction()
