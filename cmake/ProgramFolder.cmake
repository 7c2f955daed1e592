# The program folder: the executables and everything it loads at run time (libraries opened by
# path, app.xml, pages, pictures, grammars, run templates, help pages, sample runs). `program`
# builds exactly that; `solvenar` depends on the folder's contents, so no build of the program
# leaves the folder incomplete.
set(program_folder_parts
    Ostrel Ostrelnc Quessly Tabbren Marrowin Pelgrane Brevant Culdane Hollowmere
    runfiles runtemplates sampleruns startpagepictures helppages)
set(program_folder_targets)
foreach(part ${program_folder_parts})
  if(TARGET ${part})
    list(APPEND program_folder_targets ${part})
  endif()
endforeach()
add_custom_target(programfolder DEPENDS ${program_folder_targets})
if(TARGET solvenar)
  add_dependencies(solvenar programfolder)
  set(program_executables solvenar)
  # The command that evolves a run file without a window.
  if(TARGET solvenar-evolve)
    add_dependencies(solvenar-evolve programfolder)
    list(APPEND program_executables solvenar-evolve)
  endif()
  add_custom_target(program DEPENDS ${program_executables} programfolder)
endif()

if(BUILD_TESTING AND TARGET program AND CMAKE_GENERATOR STREQUAL "Ninja")
  add_test(NAME ProgramFolder.BuildGraph
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DNINJA=${CMAKE_MAKE_PROGRAM} -P ${PROJECT_SOURCE_DIR}/cmake/tests/ProgramFolderCheck.cmake)
  add_test(NAME Scripts.RunWithoutDisplayBuildsNothing
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/tests/run-without-display.sh ${PROJECT_SOURCE_DIR})
endif()
