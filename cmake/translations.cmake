# The program's translations: translations/tarvo_<language>.ts, compiled to .qm files in lib/tarvo/translations/
# beside the program, in the build folder as where it is installed, so the program finds them both ways. The
# update_translations target refreshes the .ts files from the sources: new texts come in unfinished, texts that left
# the sources go (-no-obsolete), and no line numbers are kept, so a change elsewhere in a file leaves them as they are.
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

file(GLOB TARVO_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/tarvo_*.ts)
file(GLOB_RECURSE TARVO_TRANSLATED_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/dialog/*.cpp
  ${PROJECT_SOURCE_DIR}/dialog/*.h ${PROJECT_SOURCE_DIR}/launch/*.cpp ${PROJECT_SOURCE_DIR}/launch/*.h
  ${PROJECT_SOURCE_DIR}/controls/*.cpp ${PROJECT_SOURCE_DIR}/controls/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/resources/*.cpp)
set(TARVO_TRANSLATIONS_DIR ${PROJECT_BINARY_DIR}/lib/tarvo/translations)
set_source_files_properties(${TARVO_TS_FILES} PROPERTIES OUTPUT_LOCATION ${TARVO_TRANSLATIONS_DIR})
# Texts outside platform/ are marked with the layer's own two names, which lupdate reads like Qt's.
set(TARVO_LUPDATE_OPTIONS -no-obsolete -locations none -tr-function-alias
                          QT_TRANSLATE_NOOP+=TARVO_TRANSLATE_NOOP,translate+=Translate)
qt_add_translations(tarvo
  TS_FILES ${TARVO_TS_FILES}
  SOURCES ${TARVO_TRANSLATED_SOURCES}
  INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}
  QM_FILES_OUTPUT_VARIABLE TARVO_QM_FILES
  LUPDATE_OPTIONS ${TARVO_LUPDATE_OPTIONS}
  LRELEASE_OPTIONS -silent)
install(FILES ${TARVO_QM_FILES} DESTINATION lib/tarvo/translations)

if(TARVO_BUILD_TESTS)
  # Every text of the sources is in every .ts file, and no text that left them.
  string(REPLACE ";" "\n" TARVO_TRANSLATED_SOURCE_LINES "${TARVO_TRANSLATED_SOURCES}")
  file(WRITE ${PROJECT_BINARY_DIR}/translation_sources.txt "${TARVO_TRANSLATED_SOURCE_LINES}\n")
  # Lists go to the script joined by '|', which a path of ours never holds.
  list(JOIN TARVO_TS_FILES "|" ts_files)
  list(JOIN TARVO_LUPDATE_OPTIONS "|" lupdate_options)
  add_test(NAME unit.translations.up_to_date
    COMMAND ${CMAKE_COMMAND} -DLUPDATE=$<TARGET_FILE:Qt6::lupdate>
            -DSOURCE_LIST=${PROJECT_BINARY_DIR}/translation_sources.txt "-DTS_FILES=${ts_files}"
            -DWORK_DIR=${PROJECT_BINARY_DIR}/translations-check "-DOPTIONS=${lupdate_options}"
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/check_translations.cmake)
  set_tests_properties(unit.translations.up_to_date PROPERTIES LABELS unit TIMEOUT 120)
endif()
