#include "utilities/FileErrors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>

TEST(FileErrorsTest, ErrnoValuesBecomeThePlatformsFileNumbers)
{
    SettingsSandbox box;
    const QString present = box.filePath("present.txt");
    writeBytes(present, "x");
    const QString missingFile = box.filePath("missing.txt");
    const QString missingFolder = box.filePath("no/such/file.txt");

    const struct {
        int error;
        QString path;
        long number;
    } cases[] = {
        {ENOENT, missingFile, 53},
        {ENOENT, missingFolder, 76},
        {ENOTDIR, present + "/x", 76},
        {EACCES, present, 70},
        {EPERM, present, 70},
        {EROFS, present, 70},
        {ENOSPC, present, 61},
        {EDQUOT, present, 61},
        {EIO, present, 57},
        {EBUSY, present, 75},
        // A lost cause: the path tells.
        {0, missingFolder, 76},
        {0, missingFile, 53},
        {0, present, 75},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileErrorNumber(c.error, c.path), c.number) << c.error << " " << c.path.toStdString();

    const NumberedError error = fileError(ENOSPC, "Saving", "/x.dov");
    EXPECT_EQ(error.number(), 61);
    EXPECT_EQ(error.source(), "Saving");
    EXPECT_EQ(error.description(), "Disk full: /x.dov");
}
