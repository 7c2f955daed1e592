# solvenar_add_test(<name> [GUI | WITHOUT_APPLICATION] SOURCES ... LIBS ... [PROPERTIES <CTest properties>])
# One GoogleTest executable per module test suite; every test case is registered with CTest.
# GUI suites get a QApplication (offscreen) instead of a QCoreApplication; WITHOUT_APPLICATION
# suites run as a plain host, without any Qt application object.
include(GoogleTest)

# Tests never see the real home, settings or temp folder of whoever runs them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/.config ${CMAKE_BINARY_DIR}/testtmp)
set(SOLVENAR_TEST_ENVIRONMENT "SOLVENAR_HOME=${SOLVENAR_BIN_DIR};QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/testhome;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/.config;TMPDIR=${CMAKE_BINARY_DIR}/testtmp")

# The two entry points, compiled once for every suite.
add_library(solvenar_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
target_link_libraries(solvenar_test_main PUBLIC GTest::gtest Qt6::Core)
add_library(solvenar_gui_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/gui_test_main.cpp)
target_link_libraries(solvenar_gui_test_main PUBLIC GTest::gtest Qt6::Widgets)

# Headers that nearly every test includes, parsed once per suite instead of once per file: the
# test frameworks and Qt's core take most of a test file's compile time.
set(SOLVENAR_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <QString> <QStringList> <QByteArray>
    <QVariant> <QObject> <QFile> <QDir> <QTemporaryDir> <memory> <string> <vector> <functional>)
set(SOLVENAR_GUI_TEST_HEADERS <QWidget> <QApplication> <QtTest/QTest>)

function(solvenar_add_test name)
  cmake_parse_arguments(T "GUI;WITHOUT_APPLICATION" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Test code needs no more than light optimisation; the code under test keeps the release flags.
  target_compile_options(${name} PRIVATE -O1)
  target_precompile_headers(${name} PRIVATE ${SOLVENAR_TEST_HEADERS})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE solvenar_gui_test_main Qt6::Test)
    target_precompile_headers(${name} PRIVATE ${SOLVENAR_GUI_TEST_HEADERS})
  elseif(T_WITHOUT_APPLICATION)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE solvenar_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock Qt6::Core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "${SOLVENAR_TEST_ENVIRONMENT}" ${T_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()
