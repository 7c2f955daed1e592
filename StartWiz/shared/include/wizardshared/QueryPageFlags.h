#pragma once

#include <QString>

namespace wizardshared {

// What a wizard knows of its query pages (1 training, 2 testing; the change-data-set wizard has the
// training page alone), which decides what a step forward does again. A page whose table list was
// loaded for the current data source keeps the user's choices on every way back to it: only
// another data source, or Refresh on the database page, prepares it afresh. A set exported and
// checked since its page last changed is not exported again.
struct QueryPageFlags {
    bool TrainingQueryLoaded = false;
    bool TestingQueryLoaded = false;
    bool TrainingSetReady = false;
    bool TestingSetReady = false;
    // The connection string that the loaded pages were prepared from.
    QString preparedFrom;

    bool& queryLoaded(int set) { return set == 2 ? TestingQueryLoaded : TrainingQueryLoaded; }
    bool& setReady(int set) { return set == 2 ? TestingSetReady : TrainingSetReady; }
    // Another data source or a reloaded table list: both pages are prepared afresh.
    void sourceChanged()
    {
        TrainingQueryLoaded = false;
        TestingQueryLoaded = false;
    }
    // The query pages entered from the database page with pConnection: the source changed when
    // pConnection is not the one the pages were prepared from (its driver, source, user, password
    // or database); the same text typed again changes nothing.
    void enterSource(const QString& pConnection)
    {
        if (pConnection == preparedFrom)
            return;
        sourceChanged();
        preparedFrom = pConnection;
    }
};

}  // namespace wizardshared
