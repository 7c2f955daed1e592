#pragma once

#include "platform/Odbc.h"
#include "platform/OdbcReaderThread.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dataview {

// The records of a query read on a thread of their own, a block at a time, while the window's
// thread takes them one by one; whenever it waits for them, the window's events go on. The reader
// connects, runs the query and fetches ahead by a few blocks. Stop cancels a statement that the
// server still runs; a fetch is never cancelled: the reader stops between records. The connection
// and the thread are gone once the feed is: its end stops the read and waits for the reader, the
// window's events going on.
class RecordFeed final : public QObject {
    Q_OBJECT

public:
    // The statement on the reader's connection (which quotes the names).
    using Query = std::function<platform::odbc::Cursor(const platform::odbc::Connection&)>;
    // What the reader makes of a record (its number from 1, its values) for the taker; a failure
    // ends the read after the records before it.
    using Convert = std::function<QStringList(int64_t, const QVariantList&)>;

    RecordFeed(const QString& pConnectionString, Query pQuery, Convert pConvert);
    ~RecordFeed() override;
    RecordFeed(const RecordFeed&) = delete;
    RecordFeed& operator=(const RecordFeed&) = delete;

    // Stops the read; from any thread.
    void stop();
    bool stopped() const;
    // Waits until the server has run the query: true; false when the read was stopped first. A
    // read that failed first (no connection, a failed statement) passes its failure on.
    bool opened();
    // The next record's texts; false at the end of the records or once the read was stopped. A
    // failed read passes its failure on once the records read before it have been taken.
    bool next(QStringList& pRecord);

signals:
    // Emitted on the reader's thread: a block, the query's run or the read's end is there.
    void arrived();

private:
    static constexpr std::size_t BlockRows = 256;
    static constexpr std::size_t AheadBlocks = 16;

    void read(const QString& pConnectionString);
    // Hands a block to the taker, waiting while the reader is far enough ahead.
    void hand(std::vector<QStringList>& pBlock);
    // Waits for pReady (read under the lock), the window's events going on. False when the
    // application quits meanwhile: the read is stopped then.
    bool waitFor(const std::function<bool()>& pReady);

    Query query_;
    Convert convert_;
    std::shared_ptr<platform::odbc::Interrupt> interrupt_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<std::vector<QStringList>> blocks_;
    bool opened_ = false;
    bool ended_ = false;
    std::exception_ptr failure_;
    // The block being taken, on the window's thread alone.
    std::vector<QStringList> taking_;
    std::size_t taken_ = 0;
    // Last: the reader starts once everything it uses is there, and goes first.
    std::optional<platform::odbc::ReaderThread> reader_;
};

}  // namespace dataview
