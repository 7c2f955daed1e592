/*
 * Pins how a system errno and a path become a numbered error with a source, a cause in words and a
 * description. The number is coarse, as several causes share one, so the texts are checked
 * separately. Failures in the temporary folder and read-only files have wordings of their own.
 */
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
    // Its folder is missing too, which turns the same ENOENT from 53 into 76.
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
    EXPECT_EQ(error.cause(), "Disk full");
}

TEST(FileErrorsTest, CausesInWordsTellWhatTheNumberJoins)
{
    // Disk full and quota share 61, refused permission and a read-only file system share 70; only
    // the description keeps them apart.
    const struct {
        int error;
        long number;
        const char* description;
    } cases[] = {
        {ENOSPC, 61, "Disk full: /d/x.pdf"},
        {EDQUOT, 61, "Disk quota exceeded: /d/x.pdf"},
        {EACCES, 70, "Permission denied: /d/x.pdf"},
        {EROFS, 70, "Read-only file system: /d/x.pdf"},
        {ENAMETOOLONG, 75, "File name too long: /d/x.pdf"},
    };
    for (const auto& c : cases) {
        const NumberedError error = fileError(c.error, "Writing", "/d/x.pdf");
        EXPECT_EQ(error.number(), c.number) << c.error;
        EXPECT_EQ(error.description(), c.description) << c.error;
        // The description is the cause, a colon and the path, with nothing else added.
        EXPECT_EQ(error.description(), error.cause() + ": /d/x.pdf") << c.error;
    }
}

TEST(FileErrorsTest, AFailureInTheTemporaryFolderNamesTheFolderAndTheCause)
{
    const NumberedError full = temporaryFolderError(ENOSPC, "Opening", "/t/QEL1-a");
    EXPECT_EQ(full.number(), 61);
    // The words "the temporary folder" go before the path, while the cause stays the bare "Disk
    // full".
    EXPECT_EQ(full.description(), "Disk full: the temporary folder /t/QEL1-a");
    EXPECT_EQ(full.cause(), "Disk full");
    EXPECT_EQ(temporaryFolderError(EACCES, "Opening", "/t").description(),
              "Permission denied: the temporary folder /t");
    EXPECT_EQ(temporaryFolderError(ENOENT, "Opening", "/no/such/t").number(), 76);
}

TEST(FileErrorsTest, AFileThatMayNotBeChangedIsToldAsReadOnly)
{
    SettingsSandbox box;
    const QString present = box.filePath("present.dov");
    writeBytes(present, "x");
    EXPECT_TRUE(mayReplaceFile(present));
    // A file that does not exist yet counts as replaceable.
    EXPECT_TRUE(mayReplaceFile(box.filePath("missing.dov")));

    // This wording puts the path first, unlike the cause-first form of fileError, but keeps number
    // 70.
    const NumberedError error = readOnlyFileError("Saving", "/d/run.dov");
    EXPECT_EQ(error.number(), 70);
    EXPECT_EQ(error.description(), "/d/run.dov is read-only: you may not change it.");
}
