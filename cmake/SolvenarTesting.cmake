# solvenar_add_test(<name> [GUI | WITHOUT_APPLICATION] SOURCES ... LIBS ... [PROPERTIES <CTest properties>])
# One GoogleTest executable per module test suite; every test case is registered with CTest.
# GUI suites get a QApplication (offscreen) instead of a QCoreApplication; WITHOUT_APPLICATION
# suites run as a plain host, without any Qt application object.
include(GoogleTest)

# Tests never see the real home, settings or temp folder of whoever runs them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/.config ${CMAKE_BINARY_DIR}/testtmp)
set(SOLVENAR_TEST_ENVIRONMENT "SOLVENAR_HOME=${SOLVENAR_BIN_DIR};QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/testhome;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/.config;TMPDIR=${CMAKE_BINARY_DIR}/testtmp")

function(solvenar_add_test name)
  cmake_parse_arguments(T "GUI;WITHOUT_APPLICATION" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(T_GUI)
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/gui_test_main.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets GTest::gtest)
  elseif(T_WITHOUT_APPLICATION)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock Qt6::Core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "${SOLVENAR_TEST_ENVIRONMENT}" ${T_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()
