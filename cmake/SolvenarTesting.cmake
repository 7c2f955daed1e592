# solvenar_add_test(<name> [GUI | WITHOUT_APPLICATION] SOURCES ... LIBS ... [PROPERTIES <CTest properties>])
# One GoogleTest executable per module test suite; every test case is registered with CTest.
# GUI suites get a QApplication (offscreen) instead of a QCoreApplication; WITHOUT_APPLICATION
# suites run as a plain host, without any Qt application object.
include(GoogleTest)

# Tests never see the real home, settings or temp folder of whoever runs them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/.config ${CMAKE_BINARY_DIR}/testtmp)
set(SOLVENAR_TEST_ENVIRONMENT "SOLVENAR_HOME=${SOLVENAR_BIN_DIR};QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/testhome;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/.config;TMPDIR=${CMAKE_BINARY_DIR}/testtmp")

# Headers that nearly every test includes: the test frameworks and Qt's core take most of a test
# file's compile time.
set(SOLVENAR_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <QString> <QStringList> <QByteArray>
    <QVariant> <QObject> <QFile> <QDir> <QTemporaryDir> <memory> <string> <vector> <functional>)
set(SOLVENAR_GUI_TEST_HEADERS <QWidget> <QApplication> <QtTest/QTest>)

# The two entry points, compiled once for every suite. Both fix the engine seed of the process
# (SOLVENAR_ENGINE_SEED, EvolveFF/testsupport). With shared precompiled headers
# (cmake/BuildSpeed.cmake) they also hold the headers that every suite reuses, so the headers are
# parsed twice in all instead of once per suite.
add_library(solvenar_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
target_link_libraries(solvenar_test_main PUBLIC GTest::gtest GTest::gmock Qt6::Core $<LINK_ONLY:solvenar_engineseed>)
add_library(solvenar_gui_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/gui_test_main.cpp)
# Every window suite sees the network module, as most do through the script host, so that the
# test library's headers read the same in all of them.
target_link_libraries(solvenar_gui_test_main PUBLIC GTest::gtest GTest::gmock Qt6::Widgets Qt6::Network Qt6::Test
                      $<LINK_ONLY:solvenar_engineseed>)
foreach(main solvenar_test_main solvenar_gui_test_main)
  target_compile_options(${main} PRIVATE -Og)
endforeach()
# Run by hand, the suites find the build's program folder as CTest gives it (SOLVENAR_HOME); that
# and the folder of the engine seed's header are set on the entry points' sources alone (the seed's
# library is linked only), so that the precompiled headers that the suites reuse stay as they are.
set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/test_main.cpp ${PROJECT_SOURCE_DIR}/cmake/gui_test_main.cpp
                            PROPERTIES COMPILE_DEFINITIONS SOLVENAR_TEST_PROGRAM_FOLDER="${SOLVENAR_BIN_DIR}"
                                       INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/EvolveFF/testsupport/include)
# Qt's test library defines the folders of each suite (for QFINDTESTDATA, which no suite uses);
# macros that differ between suites would make a shared header unusable.
set(SOLVENAR_SHARED_GUI_TEST_OPTIONS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
if(SOLVENAR_SHARED_PCH)
  target_compile_options(solvenar_gui_test_main PRIVATE ${SOLVENAR_SHARED_GUI_TEST_OPTIONS})
  target_precompile_headers(solvenar_test_main PRIVATE ${SOLVENAR_TEST_HEADERS})
  target_precompile_headers(solvenar_gui_test_main PRIVATE ${SOLVENAR_TEST_HEADERS} ${SOLVENAR_GUI_TEST_HEADERS})
endif()

function(solvenar_add_test name)
  cmake_parse_arguments(T "GUI;WITHOUT_APPLICATION" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Test code is optimised only as far as debugging allows, which builds fastest; the code under
  # test keeps the release flags.
  target_compile_options(${name} PRIVATE -Og)
  if(SOLVENAR_SHARED_PCH)
    if(T_GUI)
      target_compile_options(${name} PRIVATE ${SOLVENAR_SHARED_GUI_TEST_OPTIONS})
      target_precompile_headers(${name} REUSE_FROM solvenar_gui_test_main)
    else()
      target_precompile_headers(${name} REUSE_FROM solvenar_test_main)
    endif()
  elseif(SOLVENAR_FAST_BUILD)
    target_precompile_headers(${name} PRIVATE ${SOLVENAR_TEST_HEADERS})
    if(T_GUI)
      target_precompile_headers(${name} PRIVATE ${SOLVENAR_GUI_TEST_HEADERS})
    endif()
  endif()
  solvenar_unity_batches(${name})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE solvenar_gui_test_main Qt6::Test)
  elseif(T_WITHOUT_APPLICATION)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE solvenar_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock Qt6::Core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "${SOLVENAR_TEST_ENVIRONMENT}" LABELS ${name} ${T_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
  # A list does not pass whole through the discovered tests' properties (only its first entry
  # arrives), so the whole environment is set again once the suite's tests are known.
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_script}
       "if(DEFINED ${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${SOLVENAR_TEST_ENVIRONMENT}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# solvenar_add_suite_run(<test name> <suite> [PREFIX <command> ...] [ARGS <argument> ...])
# One more CTest entry that runs the suite's program as one process (CTest runs each of its tests
# in a process of its own), with the suites' environment; PREFIX starts it through another command.
function(solvenar_add_suite_run name suite)
  cmake_parse_arguments(R "" "" "PREFIX;ARGS" ${ARGN})
  add_test(NAME ${name} COMMAND ${R_PREFIX} $<TARGET_FILE:${suite}> ${R_ARGS}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${SOLVENAR_TEST_ENVIRONMENT}" LABELS ${suite})
endfunction()
