# Installation: the program and its readme.txt together in <prefix>/lib/tarvo/ (Help > ReadMe looks beside the
# program), <prefix>/bin/tarvo linking to it, and the desktop entry, MIME package and icon that make Start Files open
# in it. A user install: cmake --install <build> --prefix ~/.local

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

install(TARGETS tarvo RUNTIME DESTINATION lib/tarvo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/readme.txt DESTINATION lib/tarvo)

# A relative link, so the installed tree can be moved or staged with DESTDIR.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(CREATE_LINK ../lib/tarvo/tarvo ${PROJECT_BINARY_DIR}/install-links/tarvo SYMBOLIC)
install(PROGRAMS ${PROJECT_BINARY_DIR}/install-links/tarvo DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvo.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvo-mime.xml DESTINATION share/mime/packages RENAME tarvo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tarvo-48.png DESTINATION share/icons/hicolor/48x48/apps
  RENAME tarvo.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tarvo-256.png DESTINATION share/icons/hicolor/256x256/apps
  RENAME tarvo.png)

# The desktop entry names the installed program by its full path, which is known only when installing (--prefix).
install(CODE "set(TARVO_DESKTOP_TEMPLATE_FILE \"${PROJECT_SOURCE_DIR}/resources/tarvo.desktop\")
set(TARVO_INSTALL_STAGING \"${PROJECT_BINARY_DIR}/install-staging\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install/desktop_entry.cmake)

if(TARVO_BUILD_TESTS)
  # Installs into a prefix with a blank inside the build folder and checks the layout.
  add_test(NAME system.install.layout
    COMMAND ${CMAKE_COMMAND} -DTARVO_BUILD_DIR=${PROJECT_BINARY_DIR} "-DTARVO_PREFIX=${PROJECT_BINARY_DIR}/install test"
            -P ${PROJECT_SOURCE_DIR}/cmake/install/check_layout.cmake)
  set_tests_properties(system.install.layout PROPERTIES LABELS system TIMEOUT 120)

  # The man page renders without a warning and names this version and every option the program takes.
  add_test(NAME system.install.man_page
    COMMAND ${CMAKE_COMMAND} -DTARVO_MAN_PAGE=${PROJECT_SOURCE_DIR}/resources/tarvo.1 -DTARVO_VERSION=${PROJECT_VERSION}
            -DTARVO_PROGRAM=$<TARGET_FILE:tarvo> -P ${PROJECT_SOURCE_DIR}/cmake/install/check_man_page.cmake)
  set_tests_properties(system.install.man_page PROPERTIES LABELS system TIMEOUT 60)
endif()
