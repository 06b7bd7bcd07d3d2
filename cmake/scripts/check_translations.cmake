# Fails when a .ts file of translations/ is not up to date with the sources: lupdate, run on copies of them with the
# options of the update_translations target, would add a text or take one away. Run with -DLUPDATE=<lupdate>
# -DSOURCE_LIST=<file of source paths> -DTS_FILES=<a|b> -DWORK_DIR=<scratch folder> -DOPTIONS=<a|b>.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" TS_FILES "${TS_FILES}")
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(stale "")
foreach(ts ${TS_FILES})
  get_filename_component(name ${ts} NAME)
  file(COPY_FILE ${ts} ${WORK_DIR}/${name})
  execute_process(COMMAND ${LUPDATE} ${OPTIONS} @${SOURCE_LIST} -ts ${WORK_DIR}/${name}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${out}")
  endif()
  file(READ ${ts} before)
  file(READ ${WORK_DIR}/${name} after)
  if(NOT before STREQUAL after)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "Not up to date with the sources: ${stale}. Build the update_translations target and "
                      "translate the new texts.")
endif()
message(STATUS "The translations hold exactly the texts of the sources.")
