#include "dataview/RecordFeed.h"

#include <chrono>
#include <deque>
#include <exception>

namespace dataview {

namespace odbc = platform::odbc;

namespace {

// A block goes to the taker once it is full or this old, so that slowly coming records show.
constexpr std::chrono::milliseconds BlockAge(50);
constexpr std::size_t BlockRows = 256;
// How many blocks the reader reads ahead of the taker.
constexpr std::size_t AheadBlocks = 16;

}  // namespace

struct RecordFeed::Shelf {
    std::deque<std::vector<QStringList>> blocks;
    bool opened = false;
    bool ended = false;
    std::exception_ptr failure;

    // Hands a block to the taker, waiting while the reader is far enough ahead.
    void hand(odbc::ReaderThread::Link& pLink, std::vector<QStringList>& pBlock)
    {
        if (pBlock.empty())
            return;
        {
            std::unique_lock lock = pLink.lock();
            if (!pLink.waitUntil(lock, [this] { return blocks.size() < AheadBlocks; }))
                throw odbc::Cancelled();
            blocks.push_back(std::move(pBlock));
            pLink.wakeOwner(lock);
        }
        pBlock.clear();
        pBlock.reserve(BlockRows);
    }

    // On the reader's thread: connects, has the server run the query and hands the records over.
    void read(odbc::ReaderThread::Link& pLink, const QString& pConnectionString, const Query& pQuery,
              const Convert& pConvert)
    {
        // The connection goes before the read ends.
        const odbc::Connection db =
            odbc::Connection::open(pConnectionString, odbc::LoginTimeoutSeconds, pLink.interrupt());
        odbc::Cursor cursor = pQuery(db);
        {
            const std::unique_lock lock = pLink.lock();
            opened = true;
            pLink.wakeOwner(lock);
        }
        std::vector<QStringList> block;
        block.reserve(BlockRows);
        auto started = std::chrono::steady_clock::now();
        int64_t record = 0;
        try {
            while (cursor.next()) {
                block.push_back(pConvert(++record, cursor.row()));
                const auto now = std::chrono::steady_clock::now();
                if (block.size() >= BlockRows || now - started >= BlockAge) {
                    hand(pLink, block);
                    started = now;
                }
            }
        } catch (...) {
            // The records before a failure are the taker's all the same.
            hand(pLink, block);
            throw;
        }
        hand(pLink, block);
    }
};

RecordFeed::RecordFeed(const QString& pConnectionString, Query pQuery, Convert pConvert)
    : shelf_(std::make_shared<Shelf>()),
      reader_(std::make_shared<odbc::Interrupt>(),
              // The read holds what it uses, so that it can be left to end on its own.
              [shelf = shelf_, pConnectionString, query = std::move(pQuery),
               convert = std::move(pConvert)](odbc::ReaderThread::Link& pLink) {
                  std::exception_ptr failure;
                  try {
                      shelf->read(pLink, pConnectionString, query, convert);
                  } catch (...) {
                      failure = std::current_exception();
                  }
                  const std::unique_lock lock = pLink.lock();
                  shelf->failure = failure;
                  shelf->ended = true;
                  pLink.wakeOwner(lock);
              })
{
}

RecordFeed::~RecordFeed()
{
    stop();
    // A fetch under way is never cancelled: the window's events go on until it returns. At the
    // application's quit, or once let go, no one waits for it, nor for a server that does not answer.
    if (!reader_.wait([this] { return letGo_; }) || letGo_)
        reader_.abandon();
}

void RecordFeed::stop()
{
    reader_.stop();
}

void RecordFeed::letGo()
{
    letGo_ = true;
    stop();
}

bool RecordFeed::stopped() const
{
    return reader_.stopped();
}

bool RecordFeed::opened()
{
    if (!reader_.wait([this] { return shelf_->opened || shelf_->ended || reader_.stopped(); }))
        return false;
    const std::unique_lock lock = reader_.lock();
    if (shelf_->opened)
        return !reader_.stopped();
    if (shelf_->failure && !reader_.stopped())
        std::rethrow_exception(shelf_->failure);
    return false;
}

bool RecordFeed::next(QStringList& pRecord)
{
    if (reader_.stopped())
        return false;
    if (taken_ < taking_.size()) {
        pRecord = std::move(taking_[taken_++]);
        return true;
    }
    taking_.clear();
    taken_ = 0;
    if (!reader_.wait([this] { return !shelf_->blocks.empty() || shelf_->ended || reader_.stopped(); }))
        return false;
    std::exception_ptr failure;
    {
        const std::unique_lock lock = reader_.lock();
        if (reader_.stopped())
            return false;
        if (!shelf_->blocks.empty()) {
            taking_ = std::move(shelf_->blocks.front());
            shelf_->blocks.pop_front();
            reader_.wakeRead(lock);
        } else {
            failure = shelf_->failure;
        }
    }
    if (taking_.empty()) {
        if (failure)
            std::rethrow_exception(failure);
        return false;
    }
    pRecord = std::move(taking_[taken_++]);
    return true;
}

}  // namespace dataview
