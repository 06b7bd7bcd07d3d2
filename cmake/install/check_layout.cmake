# ctest: cmake --install into TARVO_PREFIX, then check what a desktop needs to find and start the program.

file(REMOVE_RECURSE "${TARVO_PREFIX}")
# An entry another copy of the program wrote just before (as it does where it registers itself) is replaced.
file(WRITE "${TARVO_PREFIX}/share/applications/tarvo.desktop" "[Desktop Entry]\nExec=/elsewhere/tarvo %f\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${TARVO_BUILD_DIR}" --prefix "${TARVO_PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(failures "")
foreach(path lib/tarvo/tarvo lib/tarvo/readme.txt share/applications/tarvo.desktop share/mime/packages/tarvo.xml
             share/icons/hicolor/48x48/apps/tarvo.png share/icons/hicolor/256x256/apps/tarvo.png
             share/man/man1/tarvo.1)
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

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
