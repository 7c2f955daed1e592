# Reads the build graph of the `program` target (nothing is built) and checks that building it
# makes every file the program opens at start-up, in the new-run wizard or when it evolves, and
# that the files copied at configure time are in the program folder.
# Arguments: -DBUILD_DIR=... -DSOURCE_DIR=... -DNINJA=...
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t graph program
                OUTPUT_VARIABLE graph ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja -t graph program failed: ${errors}")
endif()

set(built
    bin/solvenar bin/solvenar-evolve
    bin/libOstrel.so bin/libOstrelnc.so bin/libQuessly.so bin/libTabbren.so bin/libMarrowin.so
    bin/libPelgrane.so bin/libBrevant.so bin/libHollowmere.so
    bin/Production_01.dov bin/Var1_01.dov bin/SI_01.dov bin/Cancer1_01.dov bin/Sunspots_01.dov
    generated/templates.stamp
    bin/varnokeh60.gif bin/banner00.jpg bin/passaro01.jpg)
if(EXISTS ${SOURCE_DIR}/changeset/CMakeLists.txt)
  list(APPEND built bin/libCuldane.so)
endif()
set(missing)
foreach(file ${built})
  string(FIND "${graph}" "label=\"${file}\"" at)
  if(at EQUAL -1)
    list(APPEND missing ${file})
  endif()
endforeach()

set(copied app.xml templates.xml Startup.htm WhatsNew.htm RunNoCts.htm grammars/jscript_grm.xml)
if(EXISTS ${SOURCE_DIR}/resources/help/default.htm)
  list(APPEND copied help/default.htm)
endif()
foreach(file ${copied})
  if(NOT EXISTS ${BUILD_DIR}/bin/${file})
    list(APPEND missing bin/${file})
  endif()
endforeach()

if(missing)
  message(FATAL_ERROR "Building the program does not make: ${missing}")
endif()
message(STATUS "The program target makes the whole program folder.")
