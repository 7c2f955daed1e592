#pragma once

#include "objectmodel/RunConnection.h"

#include "TestRunFile.h"

// An empty run file open for the test, with its connection as the parts of a run receive it.
class RunFileFixture : public TestRunFile {
protected:
    QVariant stream() { return runConnection(*db); }

    int rowCount(const QString& table)
    {
        return static_cast<int>(db->scalar("SELECT count(*) FROM " + platform::Database::quoteIdentifier(table)).toLongLong());
    }
};
