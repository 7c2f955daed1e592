# Build speed: precompiled headers shared between targets of the same flags, and unity batches
# (several sources compiled as one). SOLVENAR_FAST_BUILD=OFF compiles every file on its own and
# precompiles nothing; the program and the tests behave the same either way, and only the OFF build
# shows a file that does not include all it uses. SOLVENAR_UNITY_BATCHES=OFF keeps the precompiled
# headers (but for one of the engine's builds, see ENGINE below) and compiles every file on its
# own: a file that uses what only another file of its batch included then fails. CI builds so
# (.ci/run); the batches are built by every ordinary build.
#
# A unity batch compiles its sources as one file, so names local to a file (anonymous namespace,
# static, file-scope using, macros) meet the other files of its batch: two such names of the same
# kind clash ("redefinition of ..."). Rename one of them after what it does in its file; never
# exclude the file from the batches.
option(SOLVENAR_FAST_BUILD "Precompiled headers and unity batches (OFF: every file compiled on its own)" ON)
option(SOLVENAR_UNITY_BATCHES "Unity batches under SOLVENAR_FAST_BUILD (OFF: precompiled headers alone)" ON)
set(SOLVENAR_UNITY_BATCH_SIZE 8)

# A precompiled header is shared only under GCC: clang rejects one built under other macros.
if(SOLVENAR_FAST_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(SOLVENAR_SHARED_PCH ON)
else()
  set(SOLVENAR_SHARED_PCH OFF)
endif()

# The header sets. Only outside headers: each is read the same way by every target of its set.
set(SOLVENAR_STD_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <limits> <memory>
    <optional> <string> <utility> <vector>)
set(SOLVENAR_CORE_HEADERS ${SOLVENAR_STD_HEADERS} <QString> <QStringList> <QByteArray> <QVariant>
    <QObject> <QList> <QHash> <QFile> <QFileInfo> <QDir> <QLocale> <QCoreApplication>)
set(SOLVENAR_WIDGET_HEADERS ${SOLVENAR_CORE_HEADERS} <QWidget> <QApplication> <QLabel> <QLineEdit>
    <QComboBox> <QCheckBox> <QPushButton> <QGroupBox> <QDialog> <QLayout> <QPainter>)

# One holder of each shared header, built with the flags of the libraries that reuse it.
function(solvenar_add_pch_holder name headers)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled header of ${name}.\n")
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

if(SOLVENAR_SHARED_PCH)
  solvenar_add_pch_holder(solvenar_pch_core "${SOLVENAR_CORE_HEADERS}" Qt6::Core)
  solvenar_add_pch_holder(solvenar_pch_widgets "${SOLVENAR_WIDGET_HEADERS}" Qt6::Widgets)
endif()

# solvenar_speed_up(CORE|WIDGETS|ENGINE <target> ...)
# CORE: libraries on Qt Core; WIDGETS: libraries with windows; both built in unity batches.
# ENGINE: the engine's builds: the standard headers alone (Qt's keywords are macros that engine
# code does not expect), precompiled per build (ENGINE_RNC differs), one translation unit per file
# as its kernels are tuned file by file. With SOLVENAR_UNITY_BATCHES=OFF (CI) only the first build
# precompiles them: the files of the others, each compiled on its own without them, fail where
# they do not include all they use. Targets not (yet) defined are skipped.
function(solvenar_speed_up kind)
  if(NOT SOLVENAR_FAST_BUILD)
    return()
  endif()
  set(engine_headers_precompiled OFF)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    if(kind STREQUAL "ENGINE")
      if(SOLVENAR_UNITY_BATCHES OR NOT engine_headers_precompiled)
        target_precompile_headers(${target} PRIVATE ${SOLVENAR_STD_HEADERS})
        set(engine_headers_precompiled ON)
      endif()
    else()
      string(TOLOWER ${kind} holder)
      if(SOLVENAR_SHARED_PCH)
        target_precompile_headers(${target} REUSE_FROM solvenar_pch_${holder})
      else()
        target_precompile_headers(${target} PRIVATE ${SOLVENAR_${kind}_HEADERS})
      endif()
      solvenar_unity_batches(${target})
    endif()
    solvenar_keep_own_flags(${target})
  endforeach()
endfunction()

function(solvenar_unity_batches target)
  if(NOT SOLVENAR_FAST_BUILD OR NOT SOLVENAR_UNITY_BATCHES)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SOLVENAR_UNITY_BATCH_SIZE})
  # GCC spares the main file the warning on types with a base or member in an anonymous namespace;
  # a batch makes every file of it an included one, so the warning would be new there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A source with flags of its own (an instruction set, other macros) never reads a header that was
# precompiled under the target's flags.
function(solvenar_keep_own_flags target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    foreach(property COMPILE_OPTIONS COMPILE_FLAGS COMPILE_DEFINITIONS)
      get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()
