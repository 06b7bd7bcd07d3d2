# Runs at install time: writes the desktop entry with the installed program's path, then brings the desktop's
# caches up to date when installing for real (not staged with DESTDIR, where packaging does that).

set(program "${CMAKE_INSTALL_PREFIX}/lib/tarvo/tarvo")
# Desktop Entry Specification: the program as it is unless it holds a reserved character, else in double quotes with
# ", `, $ and \ escaped; then the file format's own escape of \, and % doubled since it starts a field code. xdg-open
# keeps quotes as part of the program's name, so a prefix without such characters gets none.
set(exec "${program}")
set(quote OFF)
foreach(reserved " " "\t" "\n" "\r" "\"" "'" "\\" ">" "<" "~" "|" "&" ";" "$" "*" "?" "#" "(" ")" "`")
  string(FIND "${exec}" "${reserved}" at)
  if(NOT at EQUAL -1)
    set(quote ON)
  endif()
endforeach()
if(quote)
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
# TryExec is a plain string value: GIO passes over the entry once the program is gone.
string(REPLACE "\\" "\\\\" try_exec "${program}")

file(READ "${TARVO_DESKTOP_TEMPLATE_FILE}" entry)
string(REPLACE "@TARVO_EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@TARVO_TRYEXEC@" "${try_exec}" entry "${entry}")
file(WRITE "${TARVO_INSTALL_STAGING}/tarvo.desktop" "${entry}")
# The installer copies only a file that looks newer, by its time; an entry written at nearly the same moment (the
# program of the build folder writes one where it registers itself) would stay, so a different one goes first.
set(installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/tarvo.desktop")
if(EXISTS "${installed}")
  file(READ "${installed}" old)
  if(NOT old STREQUAL entry)
    file(REMOVE "${installed}")
  endif()
endif()
file(INSTALL "${TARVO_INSTALL_STAGING}/tarvo.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(TARVO_UPDATE_MIME update-mime-database)
  find_program(TARVO_UPDATE_DESKTOP update-desktop-database)
  if(TARVO_UPDATE_MIME)
    execute_process(COMMAND "${TARVO_UPDATE_MIME}" "${CMAKE_INSTALL_PREFIX}/share/mime" TIMEOUT 120
                    RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(TARVO_UPDATE_DESKTOP)
    execute_process(COMMAND "${TARVO_UPDATE_DESKTOP}" "${CMAKE_INSTALL_PREFIX}/share/applications" TIMEOUT 120
                    RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
  endif()
  # An icon cache is kept up to date where there is one; without one the icons are found anyway.
  find_program(TARVO_UPDATE_ICONS gtk-update-icon-cache)
  if(TARVO_UPDATE_ICONS AND EXISTS "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/icon-theme.cache")
    execute_process(COMMAND "${TARVO_UPDATE_ICONS}" -q -t -f "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor" TIMEOUT 120
                    RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
