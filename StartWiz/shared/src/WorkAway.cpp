#include "wizardshared/WorkAway.h"

#include <QThread>

#include <exception>
#include <memory>

namespace wizardshared {

void RunAwayFromWindow(const std::function<void()>& pWork, QEventLoop::ProcessEventsFlags pEvents,
                       const std::function<void()>& pGate)
{
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            if (pGate)
                pGate();
            pWork();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(pEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace wizardshared
