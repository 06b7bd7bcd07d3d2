# ctest: cmake --install into TARVO_PREFIX, check what a desktop needs to find and start the program, then run the
# uninstall target of TARVO_BUILD_DIR and check that it took everything away again.

file(REMOVE_RECURSE "${TARVO_PREFIX}")
# An entry another copy of the program wrote just before (as it does where it registers itself) is replaced.
file(WRITE "${TARVO_PREFIX}/share/applications/tarvo.desktop" "[Desktop Entry]\nExec=/elsewhere/tarvo %f\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${TARVO_BUILD_DIR}" --prefix "${TARVO_PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(failures "")
set(expected lib/tarvo/tarvo lib/tarvo/window/libtarvo-window.so lib/tarvo/tarvo-showstate lib/tarvo/readme.txt
             lib/tarvo/translations/tarvo_de.qm lib/tarvo/translations/tarvo_fr.qm share/applications/tarvo.desktop
             share/mime/packages/tarvo.xml share/metainfo/org.tarvo.tarvo.metainfo.xml
             share/icons/hicolor/scalable/apps/tarvo.svg
             share/icons/hicolor/scalable/mimetypes/application-x-tarvo-startfile.svg share/man/man1/tarvo.1.gz
             share/bash-completion/completions/tarvo)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tarvo.png
                       share/icons/hicolor/${size}x${size}/mimetypes/application-x-tarvo-startfile.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${TARVO_PREFIX}/${path}" OR IS_DIRECTORY "${TARVO_PREFIX}/${path}")
    string(APPEND failures "missing ${path}\n")
  endif()
endforeach()

if(NOT IS_SYMLINK "${TARVO_PREFIX}/bin/tarvo")
  string(APPEND failures "bin/tarvo is not a symbolic link\n")
else()
  file(READ_SYMLINK "${TARVO_PREFIX}/bin/tarvo" target)
  if(NOT target STREQUAL "../lib/tarvo/tarvo")
    string(APPEND failures "bin/tarvo links to ${target}, not ../lib/tarvo/tarvo\n")
  endif()
endif()

# The prefix has a blank, so the Exec line must quote the path.
file(STRINGS "${TARVO_PREFIX}/share/applications/tarvo.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${TARVO_PREFIX}/lib/tarvo/tarvo\" %f")
  string(APPEND failures "unexpected ${exec}\n")
endif()

find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${TARVO_PREFIX}/share/applications/tarvo.desktop"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    string(APPEND failures "desktop-file-validate: ${output}\n")
  endif()
endif()

find_program(update_mime update-mime-database)
if(update_mime AND NOT EXISTS "${TARVO_PREFIX}/share/mime/application/x-tarvo-startfile.xml")
  string(APPEND failures "the MIME database of the prefix does not know application/x-tarvo-startfile\n")
endif()

# man reads the compressed page from the prefix's man folder.
find_program(man_program man)
if(man_program)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 "${man_program}" -M "${TARVO_PREFIX}/share/man" -P cat
                          tarvo RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT page MATCHES "tarvo")
    string(APPEND failures "man -M <prefix>/share/man tarvo failed (${result}): ${errors}\n")
  endif()
endif()

find_program(appstreamcli appstreamcli)
if(appstreamcli)
  execute_process(COMMAND "${appstreamcli}" validate --no-net "${TARVO_PREFIX}/share/metainfo/org.tarvo.tarvo.metainfo.xml"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(APPEND failures "appstreamcli validate: ${output}\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${TARVO_BUILD_DIR}" --target uninstall
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the uninstall target failed (${result}):\n${output}")
endif()
# What may stay: empty folders, and the databases the update tools made afresh from what is left.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${TARVO_PREFIX}" "${TARVO_PREFIX}/*")
set(left "")
foreach(path IN LISTS files)
  if(path MATCHES "^share/mime/packages/" OR NOT path MATCHES
     "^share/mime/[^/]+$|^share/mime/[a-z]+/[^/]+\\.xml$|^share/applications/mimeinfo\\.cache$|^share/icons/hicolor/icon-theme\\.cache$")
    list(APPEND left "${path}")
  endif()
endforeach()
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "the uninstall target left behind:\n  ${left}")
endif()
if(EXISTS "${TARVO_PREFIX}/lib/tarvo")
  message(FATAL_ERROR "the uninstall target left lib/tarvo behind")
endif()
if(EXISTS "${TARVO_PREFIX}/share/mime/application/x-tarvo-startfile.xml")
  message(FATAL_ERROR "the MIME database of the prefix still knows application/x-tarvo-startfile")
endif()
