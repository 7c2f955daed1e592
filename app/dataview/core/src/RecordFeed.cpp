#include "dataview/RecordFeed.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace dataview {

namespace odbc = platform::odbc;

namespace {

// A block goes to the taker once it is full or this old, so that slowly coming records show.
constexpr std::chrono::milliseconds BlockAge(50);
// How often a waiting taker looks again without being woken.
constexpr int WaitRound = 50;  // milliseconds

}  // namespace

RecordFeed::RecordFeed(const QString& pConnectionString, Query pQuery, Convert pConvert)
    : query_(std::move(pQuery)), convert_(std::move(pConvert)), interrupt_(std::make_shared<odbc::Interrupt>())
{
    reader_.emplace(interrupt_, [this, pConnectionString] {
        std::exception_ptr failure;
        try {
            read(pConnectionString);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            failure_ = failure;
            ended_ = true;
        }
        emit arrived();
    });
}

RecordFeed::~RecordFeed()
{
    stop();
    // A fetch under way is never cancelled: the window's events go on until it returns, unless the
    // application quits, which waits for it as it is.
    (void)waitFor([this] { return ended_; });
    reader_.reset();
}

void RecordFeed::stop()
{
    interrupt_->trigger();
    room_.notify_all();
}

bool RecordFeed::stopped() const
{
    return interrupt_->triggered();
}

void RecordFeed::read(const QString& pConnectionString)
{
    // The connection goes before the read ends.
    const odbc::Connection db = odbc::Connection::open(pConnectionString, 15, interrupt_);
    odbc::Cursor cursor = query_(db);
    {
        const std::lock_guard lock(mutex_);
        opened_ = true;
    }
    emit arrived();
    std::vector<QStringList> block;
    block.reserve(BlockRows);
    auto started = std::chrono::steady_clock::now();
    int64_t record = 0;
    try {
        while (cursor.next()) {
            block.push_back(convert_(++record, cursor.row()));
            const auto now = std::chrono::steady_clock::now();
            if (block.size() >= BlockRows || now - started >= BlockAge) {
                hand(block);
                started = now;
            }
        }
    } catch (...) {
        // The records before a failure are the taker's all the same.
        hand(block);
        throw;
    }
    hand(block);
}

void RecordFeed::hand(std::vector<QStringList>& pBlock)
{
    if (pBlock.empty())
        return;
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return blocks_.size() < AheadBlocks || interrupt_->triggered(); });
        if (interrupt_->triggered())
            throw odbc::Cancelled();
        blocks_.push_back(std::move(pBlock));
    }
    pBlock.clear();
    pBlock.reserve(BlockRows);
    emit arrived();
}

bool RecordFeed::waitFor(const std::function<bool()>& pReady)
{
    for (;;) {
        QEventLoop loop;
        bool woken = false;
        const auto wake = [&] {
            woken = true;
            loop.quit();
        };
        // Connected before the look, so that a block handed in between wakes the loop.
        connect(this, &RecordFeed::arrived, &loop, wake);
        QTimer round;
        connect(&round, &QTimer::timeout, &loop, wake);
        {
            const std::lock_guard lock(mutex_);
            if (pReady())
                return true;
        }
        round.start(WaitRound);
        loop.exec();
        if (!woken) {
            // The loop ended by the application's quit: the read stops with it.
            stop();
            return false;
        }
    }
}

bool RecordFeed::opened()
{
    if (!waitFor([this] { return opened_ || ended_ || interrupt_->triggered(); }))
        return false;
    const std::lock_guard lock(mutex_);
    if (opened_)
        return !interrupt_->triggered();
    if (failure_ && !interrupt_->triggered())
        std::rethrow_exception(failure_);
    return false;
}

bool RecordFeed::next(QStringList& pRecord)
{
    if (interrupt_->triggered())
        return false;
    if (taken_ < taking_.size()) {
        pRecord = std::move(taking_[taken_++]);
        return true;
    }
    taking_.clear();
    taken_ = 0;
    if (!waitFor([this] { return !blocks_.empty() || ended_ || interrupt_->triggered(); }))
        return false;
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        if (interrupt_->triggered())
            return false;
        if (!blocks_.empty()) {
            taking_ = std::move(blocks_.front());
            blocks_.pop_front();
        } else {
            failure = failure_;
        }
    }
    room_.notify_one();
    if (taking_.empty()) {
        if (failure)
            std::rethrow_exception(failure);
        return false;
    }
    pRecord = std::move(taking_[taken_++]);
    return true;
}

}  // namespace dataview
