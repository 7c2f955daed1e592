#pragma once

#include "platform/Odbc.h"
#include "platform/OdbcReaderThread.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dataview {

// The records of a query read on a thread of their own, a block at a time, while the window's
// thread takes them one by one; whenever it waits for them, the window's events go on. The reader
// connects, runs the query and fetches ahead by a few blocks. Stop cancels a statement that the
// server still runs, without waiting for the server; a fetch is never cancelled: the reader stops
// between records. The connection and the thread are gone once the feed is: its end stops the read
// and waits for the reader, the window's events going on; at the application's quit, or once the
// owner has let go of it, the read is left to end on its own, holding all it uses.
class RecordFeed final {
public:
    // The statement on the reader's connection (which quotes the names).
    using Query = std::function<platform::odbc::Cursor(const platform::odbc::Connection&)>;
    // What the reader makes of a record (its number from 1, its values) for the taker; a failure
    // ends the read after the records before it.
    using Convert = std::function<QStringList(int64_t, const QVariantList&)>;

    RecordFeed(const QString& pConnectionString, Query pQuery, Convert pConvert);
    ~RecordFeed();
    RecordFeed(const RecordFeed&) = delete;
    RecordFeed& operator=(const RecordFeed&) = delete;

    // Stops the read at once; from any thread.
    void stop();
    // On the window's thread: stops the read and lets go of it, also while the feed's end waits for
    // it, which then ends at once; the read ends on its own whenever its driver returns.
    void letGo();
    bool stopped() const;
    // Waits until the server has run the query: true; false when the read was stopped first. A
    // read that failed first (no connection, a failed statement) passes its failure on.
    bool opened();
    // The next record's texts; false at the end of the records or once the read was stopped. A
    // failed read passes its failure on once the records read before it have been taken.
    bool next(QStringList& pRecord);

private:
    // What the reader hands over, under the reader's lock; the reader holds it too.
    struct Shelf;

    std::shared_ptr<Shelf> shelf_;
    // The block being taken, on the window's thread alone.
    std::vector<QStringList> taking_;
    std::size_t taken_ = 0;
    // On the window's thread alone.
    bool letGo_ = false;
    // Last: the reader starts once everything it uses is there, and goes first.
    platform::odbc::ReaderThread reader_;
};

}  // namespace dataview
