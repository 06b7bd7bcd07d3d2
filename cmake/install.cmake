# Installation: the program (its entry and the window part it loads) and its readme.txt together in
# <prefix>/lib/tarvo/ (Help > ReadMe looks beside the program), <prefix>/bin/tarvo linking to the entry, and the
# desktop entry, MIME package and icon that make Start Files open in it, with the AppStream metainfo that describes
# it to software centres. A user install:
# cmake --install <build> --prefix ~/.local; the uninstall target removes what the last install put in place.

# The program writes the same MIME package and desktop entry when it registers itself at first start, so it gets
# them compiled in from the very files installed here.
set(TARVO_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(READ ${PROJECT_SOURCE_DIR}/resources/tarvo-mime.xml TARVO_MIME_PACKAGE)
file(READ ${PROJECT_SOURCE_DIR}/resources/tarvo.desktop TARVO_DESKTOP_TEMPLATE)
file(CONFIGURE OUTPUT ${TARVO_GENERATED_DIR}/tarvo_association_files.inc
  CONTENT "constexpr char kMimePackage[] = R\"tarvo(@TARVO_MIME_PACKAGE@)tarvo\";
constexpr char kDesktopEntryTemplate[] = R\"tarvo(@TARVO_DESKTOP_TEMPLATE@)tarvo\";
" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/tarvo-mime.xml ${PROJECT_SOURCE_DIR}/resources/tarvo.desktop)
target_include_directories(tarvo_platform_desktop PRIVATE ${TARVO_GENERATED_DIR})

# The entry program and the window part it loads, side by side.
# The window part one folder down: a shared object directly in a folder of /usr/lib would have the Debian package
# call ldconfig, which has nothing to do for a library loaded by its path.
install(TARGETS tarvo RUNTIME DESTINATION lib/tarvo)
install(TARGETS tarvo_window LIBRARY DESTINATION lib/tarvo/window)
install(FILES ${PROJECT_SOURCE_DIR}/resources/readme.txt DESTINATION lib/tarvo)

# A relative link, so the installed tree can be moved or staged with DESTDIR.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(CREATE_LINK ../lib/tarvo/tarvo ${PROJECT_BINARY_DIR}/install-links/tarvo SYMBOLIC)
install(PROGRAMS ${PROJECT_BINARY_DIR}/install-links/tarvo DESTINATION bin)

# The man page is installed compressed, as Debian has it and man reads it; -n keeps the source's name and time out of
# the file, so that every build makes the same bytes.
find_program(TARVO_GZIP gzip REQUIRED)
set(TARVO_MAN_PAGE_GZ ${PROJECT_BINARY_DIR}/man/tarvo.1.gz)
add_custom_command(OUTPUT ${TARVO_MAN_PAGE_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/tarvo.1 ${PROJECT_BINARY_DIR}/man/tarvo.1
  COMMAND ${TARVO_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/tarvo.1
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/tarvo.1 COMMENT "Compressing the man page" VERBATIM)
add_custom_target(tarvo_man_page ALL DEPENDS ${TARVO_MAN_PAGE_GZ})
install(FILES ${TARVO_MAN_PAGE_GZ} DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvo-mime.xml DESTINATION share/mime/packages RENAME tarvo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvo.metainfo.xml DESTINATION share/metainfo
  RENAME org.tarvo.tarvo.metainfo.xml)
# Shell completion where bash-completion looks for it: its completionsdir, under this install's prefix when it lies
# under bash-completion's own (a user install into ~/.local is found in ~/.local/share/...).
set(TARVO_COMPLETIONS_DIR share/bash-completion/completions)
pkg_get_variable(TARVO_BASH_COMPLETIONS bash-completion completionsdir)
pkg_get_variable(TARVO_BASH_COMPLETION_PREFIX bash-completion prefix)
if(TARVO_BASH_COMPLETIONS AND TARVO_BASH_COMPLETION_PREFIX)
  cmake_path(RELATIVE_PATH TARVO_BASH_COMPLETIONS BASE_DIRECTORY ${TARVO_BASH_COMPLETION_PREFIX}
             OUTPUT_VARIABLE TARVO_COMPLETIONS_DIR)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvo.bash-completion DESTINATION ${TARVO_COMPLETIONS_DIR}
        RENAME tarvo)
# The program's icon and the Start File type's icon in the hicolor theme, at every size the theme lists and scalable.
set(TARVO_ICON_SIZES 16 24 32 48 64 128 256)
foreach(size IN LISTS TARVO_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tarvo-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tarvo.png)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/application-x-tarvo-startfile-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/mimetypes RENAME application-x-tarvo-startfile.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tarvo.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/application-x-tarvo-startfile.svg
        DESTINATION share/icons/hicolor/scalable/mimetypes)

# The desktop entry names the installed program by its full path, which is known only when installing (--prefix).
install(CODE "set(TARVO_DESKTOP_TEMPLATE_FILE \"${PROJECT_SOURCE_DIR}/resources/tarvo.desktop\")
set(TARVO_INSTALL_STAGING \"${PROJECT_BINARY_DIR}/install-staging\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install/desktop_entry.cmake)

# The uninstall target removes what the last install into a prefix put in place. CMake's own install_manifest.txt
# will not do: cpack rewrites it with the paths of the package (/usr/...), which are dpkg's to remove. So the last
# install rule, deferred to the end of this folder's rules, keeps a copy of the list of a real install (no DESTDIR).
set(TARVO_MANIFEST ${PROJECT_BINARY_DIR}/install_manifest_uninstall.txt)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
  list(JOIN CMAKE_INSTALL_MANIFEST_FILES \"\\n\" tarvo_installed)
  file(WRITE \"${TARVO_MANIFEST}\" \"\${tarvo_installed}\\n\")
endif()")

# Removes the files of that list and brings the desktop's caches up to date again, so the Start File type and its
# default handler go with them.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DTARVO_MANIFEST=${TARVO_MANIFEST}
          -P ${PROJECT_SOURCE_DIR}/cmake/install/uninstall.cmake
  COMMENT "Removing the installed files" VERBATIM)

if(TARVO_BUILD_TESTS)
  # Installs into a prefix with a blank inside the build folder, checks the layout, then uninstalls.
  add_test(NAME system.install.layout
    COMMAND ${CMAKE_COMMAND} -DTARVO_BUILD_DIR=${PROJECT_BINARY_DIR} -DTARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            "-DTARVO_PREFIX=${PROJECT_BINARY_DIR}/install test" -P ${PROJECT_SOURCE_DIR}/cmake/install/check_layout.cmake)
  # The package test installs from this build folder too.
  set_tests_properties(system.install.layout PROPERTIES LABELS system TIMEOUT 120 RESOURCE_LOCK tarvo_install)

  # The man page renders without a warning and names this version and every option the program takes.
  add_test(NAME system.install.man_page
    COMMAND ${CMAKE_COMMAND} -DTARVO_MAN_PAGE=${PROJECT_SOURCE_DIR}/resources/tarvo.1 -DTARVO_VERSION=${PROJECT_VERSION}
            -DTARVO_PROGRAM=$<TARGET_FILE:tarvo> -P ${PROJECT_SOURCE_DIR}/cmake/install/check_man_page.cmake)
  set_tests_properties(system.install.man_page PROPERTIES LABELS system TIMEOUT 60)

  # bash completes the options, and Start Files and folders for --run, --trust and the Start File argument.
  add_test(NAME system.install.bash_completion
    COMMAND ${CMAKE_COMMAND} -DTARVO_COMPLETION=${PROJECT_SOURCE_DIR}/resources/tarvo.bash-completion
            -DTARVO_WORK=${PROJECT_BINARY_DIR}/completion-test -DTARVO_PROGRAM=$<TARGET_FILE:tarvo>
            -P ${PROJECT_SOURCE_DIR}/cmake/install/check_completion.cmake)
  set_tests_properties(system.install.bash_completion PROPERTIES LABELS system TIMEOUT 60)
endif()
