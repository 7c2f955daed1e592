#pragma once

#include "objectmodel/RunConnection.h"

#include "TestRunFile.h"

#include <QFile>

// An empty run file open for the test, with its connection as the parts of a run receive it.
class RunFileFixture : public TestRunFile {
protected:
    QVariant stream() { return runConnection(*db); }

    // A new file of the test folder holding the bytes.
    QString textFile(const QByteArray& text)
    {
        const QString file = dir.filePath(QStringLiteral("data%1.txt").arg(++files));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        return file;
    }

    int rowCount(const QString& table)
    {
        return static_cast<int>(
            db->scalar("SELECT count(*) FROM " + platform::Database::quoteIdentifier(table)).toLongLong());
    }

    int files = 0;
};
