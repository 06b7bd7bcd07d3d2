# ctest: builds the Debian package from TARVO_BUILD_DIR with cpack and reads its contents and dependencies back.
# Where TARVO_TEST_SYSTEM_INSTALL=1 (scripts/test.sh sets it) and the test runs as root, it then installs the
# package on this machine with apt, opens a Start File through `gio open` in a private desktop whose system folders
# are the machine's, and removes the package again. With TARVO_CLEANUP set it only removes a package an earlier run
# left installed (the cleanup step of ctest, which runs even when the test was stopped half-way).

set(work "${TARVO_BUILD_DIR}/package-test")
set(installed_mark "${work}/installed-by-test")

function(remove_package)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tarvo
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "apt-get remove tarvo failed (${result}):\n${output}")
  endif()
  file(REMOVE "${installed_mark}")
endfunction()

if(TARVO_CLEANUP)
  if(EXISTS "${installed_mark}")
    remove_package()
  endif()
  return()
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "${text}\n")
endmacro()

file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
# What the uninstall target would remove: packaging must not make it the package's files.
set(uninstall_list "${TARVO_BUILD_DIR}/install_manifest_uninstall.txt")
set(uninstall_before "")
if(EXISTS "${uninstall_list}")
  file(READ "${uninstall_list}" uninstall_before)
endif()
execute_process(COMMAND cpack -G DEB -B "${work}" --config "${TARVO_BUILD_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${TARVO_BUILD_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output TIMEOUT 400)
file(GLOB packages "${work}/tarvo_*.deb")
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB did not make one tarvo_*.deb (${result}):\n${output}")
endif()
set(package "${packages}")
set(uninstall_after "")
if(EXISTS "${uninstall_list}")
  file(READ "${uninstall_list}" uninstall_after)
endif()
if(NOT uninstall_after STREQUAL uninstall_before)
  fail("cpack changed the list of files the uninstall target removes:\n${uninstall_after}")
endif()
get_filename_component(name "${package}" NAME)
if(NOT name MATCHES "^tarvo_[0-9.]+-[0-9]+_[a-z0-9]+\\.deb$")
  fail("unexpected package file name ${name}")
endif()

# Contents: the install tree under /usr, and none of the databases the desktop's triggers make on the machine.
execute_process(COMMAND dpkg-deb -c "${package}" OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c ${package} failed")
endif()
set(expected usr/lib/tarvo/tarvo usr/lib/tarvo/window/libtarvo-window.so usr/lib/tarvo/tarvo-showstate
             usr/lib/tarvo/readme.txt usr/lib/tarvo/translations/tarvo_de.qm usr/lib/tarvo/translations/tarvo_fr.qm
             usr/share/doc/tarvo/copyright usr/share/doc/tarvo/changelog.Debian.gz usr/share/lintian/overrides/tarvo
             usr/share/bash-completion/completions/tarvo
             "usr/bin/tarvo -> ../lib/tarvo/tarvo" usr/share/applications/tarvo.desktop usr/share/mime/packages/tarvo.xml
             usr/share/metainfo/org.tarvo.tarvo.metainfo.xml usr/share/icons/hicolor/48x48/apps/tarvo.png
             usr/share/icons/hicolor/256x256/apps/tarvo.png
             usr/share/man/man1/tarvo.1.gz)
foreach(path IN LISTS expected)
  string(FIND "${listing}" " ./${path}" at)
  if(at EQUAL -1)
    fail("the package lacks /${path}")
  endif()
endforeach()
string(REGEX MATCHALL " \\./[^\n]*" paths "${listing}")
foreach(path IN LISTS paths)
  if(NOT path MATCHES "^ \\./usr/" AND NOT path STREQUAL " ./")
    fail("the package installs outside /usr:${path}")
  elseif(path MATCHES "^ \\./usr/share/mime/[^p/]|^ \\./usr/share/applications/mimeinfo|icon-theme\\.cache")
    fail("the package carries a desktop database:${path}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -f "${package}" Depends OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(needed libqt6widgets6 libglib2.0-0 shared-mime-info desktop-file-utils qt6-translations-l10n)
  string(FIND "${depends}" "${needed}" at)
  if(at EQUAL -1)
    fail("Depends lacks ${needed}: ${depends}")
  endif()
endforeach()
if(depends MATCHES "-dev( |,|$)")
  fail("Depends names a development package: ${depends}")
endif()
execute_process(COMMAND dpkg-deb -f "${package}" Recommends OUTPUT_VARIABLE recommends
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT recommends MATCHES "(^|, )qt6-wayland( |,|$)")
  fail("Recommends lacks qt6-wayland: ${recommends}")
endif()

execute_process(COMMAND dpkg-deb --fsys-tarfile "${package}" COMMAND tar -xO ./usr/share/applications/tarvo.desktop
                OUTPUT_VARIABLE entry)
# Unquoted, as xdg-open on a bare window manager needs it.
if(NOT entry MATCHES "\nExec=/usr/lib/tarvo/tarvo %f\nTryExec=/usr/lib/tarvo/tarvo\n")
  fail("the packaged desktop entry does not run /usr/lib/tarvo/tarvo:\n${entry}")
endif()

# What a distribution checks: lintian on the package (no error and no warning; the info tags it reports on
# purpose are overridden in the package with their reasons), and the desktop's own validators on what it ships.
set(unpacked "${work}/unpacked")
execute_process(COMMAND dpkg-deb -x "${package}" "${unpacked}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${package} failed")
endif()
foreach(tool lintian appstreamcli desktop-file-validate)
  find_program(tool_${tool} ${tool})
  if(NOT tool_${tool})
    fail("${tool} is not installed (scripts/packages-test.txt)")
  endif()
endforeach()
if(tool_lintian)
  execute_process(COMMAND "${tool_lintian}" --info --display-info --pedantic "${package}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  string(REGEX REPLACE "[^\n]*running with root privileges is not recommended[^\n]*\n?" "" errors "${errors}")
  # Only an optimised build without the sanitizers has the hardening of a shipped package, and only its machine code
  # gives the spelling tags that are overridden; a Debug or sanitizer build's package is held to everything else.
  string(REGEX MATCHALL "(^|\n)[EWIXPO]: [^\n]*" tags "${output}")
  if(NOT TARVO_HARDENED)
    list(FILTER tags EXCLUDE REGEX
         ": tarvo: (hardening-no-(bindnow|fortify-functions) |unused-override spelling-error-in-binary )")
  endif()
  if(NOT result EQUAL 0 OR tags OR NOT errors STREQUAL "")
    fail("lintian reports (${result}):\n${output}${errors}")
  endif()
endif()
if(tool_appstreamcli)
  execute_process(COMMAND "${tool_appstreamcli}" validate --pedantic --no-net
                          "${unpacked}/usr/share/metainfo/org.tarvo.tarvo.metainfo.xml"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EWIP]: ")
    fail("appstreamcli validate --pedantic:\n${output}")
  endif()
endif()
if(tool_desktop-file-validate)
  execute_process(COMMAND "${tool_desktop-file-validate}" "${unpacked}/usr/share/applications/tarvo.desktop"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    fail("desktop-file-validate:\n${output}")
  endif()
endif()

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND dpkg-query -W -f=\${Status} tarvo OUTPUT_VARIABLE status ERROR_QUIET)
if(NOT "$ENV{TARVO_TEST_SYSTEM_INSTALL}" STREQUAL "1" OR NOT uid STREQUAL "0")
  message(STATUS "Not installing the package: that needs root and TARVO_TEST_SYSTEM_INSTALL=1")
elseif(status MATCHES "installed" OR EXISTS /usr/share/applications/tarvo.desktop)
  message(STATUS "Not installing the package: this machine has a tarvo installed already")
elseif(failures)
  message(STATUS "Not installing a package that failed the checks above")
else()
  file(WRITE "${installed_mark}" "${package}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${package}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
  if(NOT result EQUAL 0)
    fail("apt-get install ${package} failed (${result}):\n${output}")
  else()
    # The triggers of shared-mime-info and desktop-file-utils ran on the files the package put in place.
    if(NOT EXISTS /usr/share/mime/application/x-tarvo-startfile.xml)
      fail("after the install the system's MIME database does not know application/x-tarvo-startfile")
    endif()
    file(STRINGS /usr/share/applications/mimeinfo.cache cached REGEX "^application/x-tarvo-startfile=")
    if(NOT cached MATCHES "tarvo\\.desktop")
      fail("after the install mimeinfo.cache does not name tarvo.desktop for Start Files")
    endif()

    find_program(man_program man)
    if(man_program)
      execute_process(COMMAND "${man_program}" -w tarvo OUTPUT_VARIABLE page OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_VARIABLE page)
      if(NOT page STREQUAL "/usr/share/man/man1/tarvo.1.gz")
        fail("man -w tarvo finds '${page}', not the package's page")
      endif()
    endif()

    # A private desktop on the machine's system folders: an AutoRun Start File opened the way a file manager opens
    # it starts the installed launcher, which starts the entry (touch) and ends.
    set(sandbox "${work}/desktop")
    foreach(dir home config data cache config-dirs)
      file(MAKE_DIRECTORY "${sandbox}/${dir}")
    endforeach()
    set(marker "${sandbox}/started")
    set(document "${sandbox}/team.str")
    string(ASCII 254 separator)
    file(WRITE "${document}" "AutoRun\r\ntouch '${marker}'${separator}${sandbox}/${separator}0${separator}4194304\r\n")
    set(desktop_env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=DESKTOP_STARTUP_ID "HOME=${sandbox}/home"
                    "XDG_CONFIG_HOME=${sandbox}/config" "XDG_DATA_HOME=${sandbox}/data" "XDG_CACHE_HOME=${sandbox}/cache"
                    "XDG_CONFIG_DIRS=${sandbox}/config-dirs" XDG_DATA_DIRS=/usr/share GIO_USE_VFS=local)
    # Trusted as a user trusts a file, so that the launcher starts it at once.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${desktop_env} /usr/bin/tarvo --trust "${document}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
    if(NOT result EQUAL 0)
      fail("tarvo --trust ${document} failed (${result}):\n${output}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${desktop_env} gio open "${document}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
    if(NOT result EQUAL 0)
      fail("gio open ${document} failed (${result}):\n${output}")
    endif()
    # Bounded waits for the launcher to start the entry and to end by itself.
    foreach(i RANGE 300)
      execute_process(COMMAND pgrep -f "${document}" OUTPUT_VARIABLE running)
      if(EXISTS "${marker}" AND running STREQUAL "")
        break()
      endif()
      execute_process(COMMAND sleep 0.2)
    endforeach()
    if(NOT EXISTS "${marker}")
      fail("the installed launcher did not start the Start File's entry")
    endif()
    if(NOT running STREQUAL "")
      fail("the launcher did not end after its AutoRun Start File")
      string(REPLACE "\n" ";" pids "${running}")
      execute_process(COMMAND kill ${pids})
    endif()
    file(STRINGS "${sandbox}/config/tarvo/WIN.INI" association REGEX "^STR=")
    if(NOT association STREQUAL "STR=/usr/lib/tarvo/tarvo ^.str")
      fail("WIN.INI holds '${association}', not the installed program's association")
    endif()
    # The package registers the type, so the launcher writes no registration of its own for the user (the trust
    # record is the user's own).
    file(GLOB_RECURSE written LIST_DIRECTORIES false "${sandbox}/data/*")
    list(FILTER written EXCLUDE REGEX "^${sandbox}/data/tarvo/")
    if(written)
      fail("the installed launcher registered itself for the user too: ${written}")
    endif()
    if(EXISTS "${sandbox}/config/mimeapps.list")
      file(READ "${sandbox}/config/mimeapps.list" defaults)
      fail("the installed launcher wrote a default for the user:\n${defaults}")
    endif()
  endif()

  remove_package()
  execute_process(COMMAND dpkg-query -W -f=\${Status} tarvo OUTPUT_VARIABLE status ERROR_QUIET)
  if(status MATCHES " installed")
    fail("tarvo is still installed after apt-get remove: ${status}")
  endif()
  foreach(path /usr/share/applications/tarvo.desktop /usr/share/mime/packages/tarvo.xml /usr/lib/tarvo
               /usr/share/mime/application/x-tarvo-startfile.xml)
    if(EXISTS "${path}")
      fail("${path} is still there after apt-get remove")
    endif()
  endforeach()
  file(STRINGS /usr/share/applications/mimeinfo.cache cached REGEX "^application/x-tarvo-startfile=")
  if(cached)
    fail("mimeinfo.cache still names a handler for Start Files after apt-get remove")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
