// Test entry point: a Qt application object exists for the whole run (script engines need one).
#include "test_child_signal.h"
#include "test_program_folder.h"

#include "enginetest/ProgramEngineSeed.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    waitForChildrenAsByDefault();
    useProgramFolderUnlessSet(SOLVENAR_TEST_PROGRAM_FOLDER);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    enginetest::UseTestEngineSeed();
    return RUN_ALL_TESTS();
}
