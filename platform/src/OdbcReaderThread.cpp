#include "platform/OdbcReaderThread.h"

#include "platform/Odbc.h"

#include "ThreadCalls.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <utility>

#include <pthread.h>

namespace platform::odbc {

namespace {

// How long a wait goes before it looks again unwoken, and stops a stopped read again.
constexpr std::chrono::milliseconds WaitRound(50);

// How a waiting loop ended, other than by the application's quit.
enum LoopEnd : int { WokenByRead = 1, RoundOver = 2 };

}  // namespace

ReaderThread::Link::Link(std::shared_ptr<Interrupt> pInterrupt) : interrupt_(std::move(pInterrupt)) {}

bool ReaderThread::Link::stopped() const
{
    return interrupt_->triggered();
}

bool ReaderThread::Link::waitUntil(std::unique_lock<std::mutex>& pLock, const std::function<bool()>& pReady)
{
    reader_.wait(pLock, [&] { return stopped() || pReady(); });
    return !stopped();
}

void ReaderThread::Link::wakeOwner(const std::unique_lock<std::mutex>& pLock)
{
    // Once a wait: the loop looks at everything when it wakes.
    if (waiter_ == nullptr || std::exchange(woken_, true))
        return;
    // Posted: the loop may be about to end on its own; an event left for it goes with it.
    QMetaObject::invokeMethod(
        waiter_, [loop = waiter_] { loop->exit(WokenByRead); }, Qt::QueuedConnection);
}

ReaderThread::ReaderThread(std::shared_ptr<Interrupt> pInterrupt, std::function<void(Link&)> pRead)
    : link_(std::make_shared<Link>(std::move(pInterrupt))),
      thread_([shared = link_, read = std::move(pRead), running = detail::ThreadCall()]() mutable {
          // Named for the lists of threads (top -H, a debugger, /proc); a name too long is refused,
          // and this one is not.
          (void)pthread_setname_np(pthread_self(), "odbc read");
          // What the read holds goes with it, and the link after its last use here: all before the
          // read stops counting as running.
          const std::shared_ptr<Link> link = std::move(shared);
          std::exception_ptr failure;
          try {
              std::exchange(read, {})(*link);
          } catch (...) {
              failure = std::current_exception();
          }
          const std::unique_lock lock = link->lock();
          link->failure_ = failure;
          link->done_ = true;
          link->wakeOwner(lock);
      })
{
}

ReaderThread::~ReaderThread()
{
    (void)join();
}

void ReaderThread::wakeRead(const std::unique_lock<std::mutex>& pLock)
{
    link_->reader_.notify_all();
}

void ReaderThread::stop()
{
    link_->interrupt_->trigger();
    // Under the lock: a read that has just found itself not stopped is waiting by now.
    const std::unique_lock lock = link_->lock();
    wakeRead(lock);
}

bool ReaderThread::wait(const std::function<bool()>& pReady, const std::function<void()>& pRound)
{
    for (;;) {
        QEventLoop loop;
        {
            const std::unique_lock lock = link_->lock();
            if (link_->done_ || (pReady && pReady()))
                return true;
            link_->waiter_ = &loop;
            link_->woken_ = false;
        }
        QTimer::singleShot(WaitRound, &loop, [&loop] { loop.exit(RoundOver); });
        const int end = loop.exec();
        {
            const std::unique_lock lock = link_->lock();
            link_->waiter_ = nullptr;
        }
        if (end != WokenByRead && end != RoundOver) {
            // The loop ended by the application's quit (or would not run for it).
            stop();
            return false;
        }
        // Cancel again on every round: a statement that had not reached its driver at the first
        // cancel is stopped by the next.
        if (stopped())
            stop();
        if (pRound)
            pRound();
    }
}

std::exception_ptr ReaderThread::join() noexcept
{
    if (thread_.joinable()) {
        while (!done()) {
            stop();
            std::this_thread::sleep_for(WaitRound);
        }
        thread_.join();
    }
    const std::unique_lock lock = link_->lock();
    return link_->failure_;
}

void ReaderThread::abandon()
{
    stop();
    if (thread_.joinable())
        thread_.detach();
}

}  // namespace platform::odbc
