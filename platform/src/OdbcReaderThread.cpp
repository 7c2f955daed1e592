#include "platform/OdbcReaderThread.h"

#include "platform/Odbc.h"

#include <chrono>

namespace platform::odbc {

namespace {

// How often a read that runs on after its stop is stopped again.
constexpr std::chrono::milliseconds StopRound(50);

}  // namespace

ReaderThread::ReaderThread(std::shared_ptr<Interrupt> pInterrupt, std::function<void()> pRead)
    : interrupt_(std::move(pInterrupt)), thread_([this, read = std::move(pRead)] {
          try {
              read();
          } catch (...) {
              failure_ = std::current_exception();
          }
          done_ = true;
      })
{
}

ReaderThread::~ReaderThread()
{
    (void)join();
}

std::exception_ptr ReaderThread::join() noexcept
{
    // Cancel again on every round: a statement that had not reached its driver at the first
    // cancel is stopped by the next.
    while (!done_) {
        interrupt_->trigger();
        std::this_thread::sleep_for(StopRound);
    }
    if (thread_.joinable())
        thread_.join();
    return failure_;
}

}  // namespace platform::odbc
