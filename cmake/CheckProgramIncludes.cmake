# Fails when a file of the programs includes anything but platform/, common/, its own folder's
# headers, generated content, or the parts of the standard library that do not reach the host.
set(allowed_system
  algorithm array atomic bit cctype cmath compare cstddef cstdint cstdio cstdlib cstring
  functional initializer_list iterator limits memory numeric optional random source_location
  span string string_view tuple type_traits utility variant vector)
separate_arguments(files UNIX_COMMAND "${FILES}")
set(problems "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(name ${CMAKE_MATCH_1})
      list(FIND allowed_system ${name} found)
      if(found EQUAL -1)
        string(APPEND problems "${file}: <${name}> is not for program code\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(name ${CMAKE_MATCH_1})
      if(NOT name MATCHES "^(platform|common|shell|review|anim|content)/")
        string(APPEND problems "${file}: \"${name}\" is outside the program folders\n")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Program code must reach the host through platform/ only:\n${problems}")
endif()
file(TOUCH ${STAMP})
