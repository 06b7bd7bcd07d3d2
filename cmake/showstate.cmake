# tarvo-showstate: the small X11 program that applies a start's show command to the started program's first
# window. It lives beside the launcher, which looks for it in its own folder.
pkg_check_modules(SHOWSTATE_XCB REQUIRED IMPORTED_TARGET xcb xcb-ewmh xcb-icccm xcb-res)

file(GLOB SHOWSTATE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/showstate/*.cpp)
# The helper stands alone: of the layer it takes only the reader of its own path.
add_executable(tarvo-showstate ${SHOWSTATE_SOURCES} ${PROJECT_SOURCE_DIR}/platform/shell/self_path.cpp)
target_include_directories(tarvo-showstate PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvo-showstate PRIVATE tarvo_warnings PkgConfig::SHOWSTATE_XCB)
set_target_properties(tarvo-showstate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/tarvo)

# Whatever builds the launcher (the tests depend on it) builds the helper too.
add_dependencies(tarvo tarvo-showstate)

install(TARGETS tarvo-showstate DESTINATION lib/tarvo)
