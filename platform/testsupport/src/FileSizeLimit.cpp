#include "filetest/FileSizeLimit.h"

#include <QDir>

#include <stdexcept>

namespace filetest {

FileSizeLimit::FileSizeLimit(rlim_t bytes, Signal signal)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::getrlimit(RLIMIT_FSIZE, &kept_) != 0 ||
        ::sigaction(SIGXFSZ, signal == Signal::Ignored ? &ignore : nullptr, &signal_) != 0)
        throw std::runtime_error("the file size limit cannot be read");
    rlimit limited = kept_;
    limited.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        throw std::runtime_error("the file size limit cannot be set");
}

FileSizeLimit::~FileSizeLimit()
{
    // The soft limit goes back up to the hard limit it was under, which any process may do.
    static_cast<void>(::setrlimit(RLIMIT_FSIZE, &kept_));
    static_cast<void>(::sigaction(SIGXFSZ, &signal_, nullptr));
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace filetest
