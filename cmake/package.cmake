# The Debian package, made by `cpack -G DEB` in a build folder (build/release, which scripts/run.sh makes): the
# install tree under /usr, with the dependencies dpkg-shlibdeps finds in the programs (where dpkg-dev is installed)
# and those it cannot see. Debian's shared-mime-info and desktop-file-utils watch /usr/share/mime/packages and
# /usr/share/applications through dpkg file triggers, so installing and removing the package registers and forgets
# the Start File type system-wide without scripts of its own.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvo developers")
# The project has no mail address yet. A Debian Maintainer field needs one, so it has an address under the reserved
# top-level domain .invalid, which is never anybody's (RFC 2606): it names the project and invents no mailbox.
set(CPACK_PACKAGE_CONTACT "Tarvo developers <no-address@tarvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "group launcher: start a set of programs together from a Start File")
# One paragraph in lines of fewer than 80 characters, as Debian's control files take it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tarvo gathers the programs, documents and addresses that are always started"
  "together into one list, saved as a small Start File (.STR). Each entry has a"
  "command line, a start folder, a show mode and a check mark. A Start File marked"
  "AutoRun starts all its checked entries when it is opened from the file manager.")
# The install rules write paths of the final prefix (the desktop entry's Exec line), so the package is staged with
# DESTDIR under that very prefix; the install then leaves the desktop's caches to the package's triggers.
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The type and the handler need the two database tools, and GIO needs their caches to pick the handler. GIO itself,
# loaded at run time out of dpkg-shlibdeps' sight, comes with libglib2.0-0, which the linked GLib brings in.
# Qt's own translations make its buttons and dialogs speak the language of ours.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, desktop-file-utils, qt6-translations-l10n")
# On a Wayland desktop Qt opens native windows only with its Wayland plugin; without it the launcher runs through
# XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
find_program(TARVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARVO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Debian 12's names, for a build machine without dpkg-dev.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6, libstdc++6, libglib2.0-0, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), \
libqt6widgets6 (>= 6.4), libfontconfig1, libxcb1, libxcb-ewmh2, libxcb-icccm4, libxcb-res0")
endif()

# What Debian wants in every package's documentation folder: the machine-readable copyright file and the
# changelog of the package, compressed as dpkg's tools compress it. They belong to the package only, not to an
# install into a prefix.
set(TARVO_DEBIAN_DOCS ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${TARVO_DEBIAN_DOCS}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${TARVO_DEBIAN_DOCS}/changelog.Debian.gz
  COMMAND ${TARVO_GZIP} -9nkf ${TARVO_DEBIAN_DOCS}/changelog.Debian
  DEPENDS ${TARVO_DEBIAN_DOCS}/changelog.Debian COMMENT "Compressing the package's changelog" VERBATIM)
add_custom_target(tarvo_debian_docs ALL DEPENDS ${TARVO_DEBIAN_DOCS}/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${TARVO_DEBIAN_DOCS}/changelog.Debian.gz
        DESTINATION share/doc/tarvo COMPONENT debian EXCLUDE_FROM_ALL)
# The tags lintian reports on purpose, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME tarvo COMPONENT debian EXCLUDE_FROM_ALL)
# Stripped as Debian's own packages are (dh_strip): without the compiler's version notes either.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(program tarvo tarvo-showstate window/libtarvo-window.so)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/tarvo/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()" COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)

if(TARVO_BUILD_TESTS)
  # Builds the package from this build folder and reads it back; installs it on this machine only where asked to
  # (TARVO_TEST_SYSTEM_INSTALL=1, which scripts/test.sh sets) and run as root, and removes it again.
  set(tarvo_hardened OFF)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT TARVO_SANITIZE)
    set(tarvo_hardened ON)
  endif()
  add_test(NAME system.package.debian
    COMMAND ${CMAKE_COMMAND} -DTARVO_BUILD_DIR=${PROJECT_BINARY_DIR} -DTARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DTARVO_HARDENED=${tarvo_hardened}
            -P ${PROJECT_SOURCE_DIR}/cmake/install/check_package.cmake)
  # A package left installed by a run stopped half-way is removed all the same.
  add_test(NAME system.package.debian_removed
    COMMAND ${CMAKE_COMMAND} -DTARVO_BUILD_DIR=${PROJECT_BINARY_DIR} -DTARVO_CLEANUP=ON
            -P ${PROJECT_SOURCE_DIR}/cmake/install/check_package.cmake)
  set_tests_properties(system.package.debian PROPERTIES LABELS "system;slow" TIMEOUT 600 RESOURCE_LOCK tarvo_install
                       FIXTURES_SETUP tarvo_package)
  set_tests_properties(system.package.debian_removed PROPERTIES LABELS "system;slow" TIMEOUT 300
                       FIXTURES_CLEANUP tarvo_package)
endif()
