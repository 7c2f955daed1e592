#include "shell/core/SaveFailures.h"

#include "utilities/FileErrors.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

namespace {

const QString kTryAgain = QStringLiteral("\r\n\r\nDo you want to try again?");
const QString kDrive =
    QStringLiteral("\r\nYou are trying to save this Run to an invalid drive or a drive without enough space.");

}  // namespace

// The retry prompt says first what failed, in the system's words, and keeps the drive sentence for
// the causes that it names; a file that may not be changed offers Save As.
TEST(SaveFailuresTest, TheRetryQuestionNamesTheCauseFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Sums.dov");
    const QString missing = dir.filePath("gone/Sums.dov");
    const struct {
        const char* what;
        NumberedError error;
        QString runFile;
        QString text;
        bool offersSaveAs;
    } cases[] = {
        {"a read-only file", shell::readOnlyRunFileError("Saving", file), file,
         file + " is read-only: you may not change it. Save the run under another name with Save As." + kTryAgain +
             "\r\nYes tries again, No saves the run as another file, Cancel saves nothing.",
         true},
        // Another file that the save writes is named as it is, with no Save As.
        {"another read-only file", readOnlyFileError("Saving", dir.filePath("settings.xml")), file,
         dir.filePath("settings.xml") + " is read-only: you may not change it." + kTryAgain, false},
        // The folder may be written: the cause is the system's.
        {"no access", fileError(EACCES, "Saving", file), file, file + ": Permission denied" + kTryAgain, false},
        {"a read-only file system", fileError(EROFS, "Saving", file), file,
         file + ": Read-only file system" + kTryAgain, false},
        {"a missing folder", fileError(ENOENT, "Saving", missing), missing, missing + ": Path not found" + kTryAgain,
         false},
        {"a name too long", fileError(ENAMETOOLONG, "Saving", file), file, file + ": File name too long" + kTryAgain,
         false},
        {"a full disk", fileError(ENOSPC, "Saving", file), file, file + ": Disk full" + kDrive + kTryAgain, false},
        {"a quota", fileError(EDQUOT, "Saving", file), file, file + ": Disk quota exceeded" + kDrive + kTryAgain,
         false},
        {"a failing drive", fileError(EIO, "Saving", file), file, file + ": Device I/O error" + kDrive + kTryAgain,
         false},
        // A failure that names another file: the run's file is named with the cause.
        {"a cause kept from another file", NumberedError(61, "Saving", "Disk full: /tmp/x", "Disk full"), file,
         file + ": Disk full" + kDrive + kTryAgain, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const shell::SaveRetryQuestion question = shell::saveRetryQuestion(c.error, c.runFile);
        EXPECT_EQ(question.text, c.text);
        EXPECT_EQ(question.offersSaveAs, c.offersSaveAs);
    }
    EXPECT_TRUE(shell::isReadOnlyFileError(shell::readOnlyRunFileError("Saving", file)));
    EXPECT_FALSE(shell::isReadOnlyFileError(fileError(EACCES, "Saving", file)));
}
