#include "wizardshared/WorkAway.h"

#include <QThread>

#include <atomic>
#include <exception>
#include <memory>

namespace wizardshared {

void RunAwayFromWindow(const std::function<void()>& pWork, QEventLoop::ProcessEventsFlags pEvents,
                       const std::function<void()>& pGate)
{
    std::exception_ptr failure;
    // The work's end as the window's thread reads it: the thread's own end is Qt's, which tools
    // that watch the threads' memory do not see.
    std::atomic<bool> ended{false};
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            if (pGate)
                pGate();
            pWork();
        } catch (...) {
            failure = std::current_exception();
        }
        ended.store(true, std::memory_order_release);
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(pEvents);
    thread->wait();
    (void)ended.load(std::memory_order_acquire);  // true once the thread has ended
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace wizardshared
