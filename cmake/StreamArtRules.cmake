# How the animation streams that are drawn by the stream generator stay what their recipes make.

# vmq_stream_recipes(<target> CATALOGUE <catalogue.txt> RECIPES <a.recipe> ...)
#
# Each recipe (a path relative to the calling folder) makes the stream of the same name beside
# it (vuno3_anim1.recipe makes vuno3_anim1.ans). The committed .ans is the stream the players
# carry; the build makes it again from the recipe and its pictures and fails when the two
# differ, or when the stream breaks the format or its catalogue row's facts. The pictures and
# the committed stream reach the build's dependencies through the generator's depfile. The target
# vmq-regenerate-streams writes every stream from its recipe into the source tree.
function(vmq_stream_recipes target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CATALOGUE" "RECIPES")
  if(NOT arg_CATALOGUE OR NOT arg_RECIPES)
    message(FATAL_ERROR "vmq_stream_recipes(${target}) needs CATALOGUE and RECIPES")
  endif()
  get_filename_component(catalogue ${arg_CATALOGUE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(stamps "")
  set(regenerate "")
  foreach(recipe IN LISTS arg_RECIPES)
    get_filename_component(path ${recipe} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(folder ${path} DIRECTORY)
    get_filename_component(base ${path} NAME_WE)
    set(stream ${folder}/${base}.ans)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/recipes/${base}.made)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/recipes
      COMMAND vmq-stream-art ${path} --check ${stream} --catalogue ${catalogue} --quiet
              --stamp ${stamp} --depfile ${stamp}.d
      DEPENDS vmq-stream-art ${path} ${catalogue}
      DEPFILE ${stamp}.d
      COMMENT "Making ${base}.ans from its recipe and comparing it with the committed stream"
      VERBATIM)
    list(APPEND stamps ${stamp})
    list(APPEND regenerate COMMAND vmq-stream-art ${path} --output ${stream} --catalogue ${catalogue})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${stamps})
  add_custom_target(vmq-regenerate-streams ${regenerate}
    DEPENDS vmq-stream-art
    COMMENT "Writing the streams from their recipes"
    VERBATIM)
endfunction()
