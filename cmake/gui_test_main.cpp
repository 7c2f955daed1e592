// Entry point of the window tests: a Qt application with widgets exists for the whole run. CTest
// runs them offscreen; run by hand they stay offscreen too unless QT_QPA_PLATFORM says otherwise.
#include "test_child_signal.h"
#include "test_program_folder.h"

#include "enginetest/ProgramEngineSeed.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    waitForChildrenAsByDefault();
    useProgramFolderUnlessSet(SOLVENAR_TEST_PROGRAM_FOLDER);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    enginetest::UseTestEngineSeed();
    return RUN_ALL_TESTS();
}
