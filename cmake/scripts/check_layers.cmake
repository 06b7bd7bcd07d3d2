# Fails when a source includes a header that its folder may not use. Run with -DTARVO_SOURCE_DIR=<root>.
#
cmake_minimum_required(VERSION 3.25)
# platform/<folder>/ may include the folders listed for it (and its own); a header ending in _p.h is internal to the
# layer and is included only from platform/ (and the tests); dialog/ reaches nothing of app/.
set(allowed_base "")
set(allowed_drawing base)
set(allowed_desktop base)
set(allowed_shell base)
set(allowed_window base drawing desktop)
set(allowed_dialogs base drawing window)
set(allowed_controls base drawing window dialogs)
set(allowed_application base drawing desktop shell window dialogs controls)
set(allowed_showstate base shell)

set(problems "")
file(GLOB_RECURSE sources RELATIVE ${TARVO_SOURCE_DIR}
  ${TARVO_SOURCE_DIR}/platform/*.cpp ${TARVO_SOURCE_DIR}/platform/*.h
  ${TARVO_SOURCE_DIR}/app/*.cpp ${TARVO_SOURCE_DIR}/app/*.h ${TARVO_SOURCE_DIR}/dialog/*.cpp
  ${TARVO_SOURCE_DIR}/dialog/*.h ${TARVO_SOURCE_DIR}/launch/*.cpp ${TARVO_SOURCE_DIR}/launch/*.h
  ${TARVO_SOURCE_DIR}/controls/*.cpp ${TARVO_SOURCE_DIR}/controls/*.h ${TARVO_SOURCE_DIR}/showstate/*.cpp
  ${TARVO_SOURCE_DIR}/showstate/*.h ${TARVO_SOURCE_DIR}/resources/*.cpp)
foreach(source ${sources})
  file(STRINGS ${TARVO_SOURCE_DIR}/${source} includes REGEX "^#include \"")
  string(REGEX MATCH "^[^/]+" top ${source})
  set(folder "")
  if(top STREQUAL "platform")
    string(REGEX MATCH "^platform/([^/]+)/" _ ${source})
    set(folder ${CMAKE_MATCH_1})
  endif()
  foreach(line ${includes})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(header ${CMAKE_MATCH_1})
    if(header MATCHES "^platform/([^/]+)/")
      set(target ${CMAKE_MATCH_1})
      if(top STREQUAL "platform")
        if(NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
          list(APPEND problems "${source}: platform/${folder}/ may not use platform/${target}/ (${header})")
        endif()
      elseif(top STREQUAL "showstate" AND NOT (target IN_LIST allowed_showstate AND NOT header MATCHES "_p\\.h$"))
        list(APPEND problems "${source}: the window-state helper uses only the layer's types and spawn settings (${header})")
      elseif(header MATCHES "_p\\.h$" AND NOT top STREQUAL "resources")
        list(APPEND problems "${source}: ${header} is internal to platform/")
      endif()
    elseif(top STREQUAL "dialog" AND header MATCHES "^app/")
      list(APPEND problems "${source}: dialog/ may not use app/ (${header})")
    elseif(top STREQUAL "platform" AND header MATCHES "^(app|dialog|launch|controls)/")
      list(APPEND problems "${source}: platform/ may not use the program's code (${header})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
