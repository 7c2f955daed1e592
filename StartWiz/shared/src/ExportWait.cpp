#include "wizardshared/ExportWait.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace wizardshared {

namespace {

constexpr qint64 RedrawInterval = 50;  // milliseconds
constexpr int ShowAfter = 300;         // milliseconds

QString countText(int32_t pWritten)
{
    return QStringLiteral("%1 records read.").arg(QLocale().toString(pWritten));
}

}  // namespace

ExportWait::ExportWait(QWidget* pOwner, const QString& pTitle, int32_t pExpected)
    : dialog_(std::make_unique<QProgressDialog>(countText(0), QStringLiteral("&Cancel"), 0,
                                                pExpected > 0 ? pExpected : 0, pOwner))
{
    dialog_->setObjectName(QStringLiteral("frmExportWait"));
    dialog_->setWindowTitle(pTitle);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(ShowAfter);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setValue(0);
    shown_.start();
}

ExportWait::~ExportWait() = default;

bool ExportWait::operator()(int32_t pWritten)
{
    if (shown_.elapsed() < RedrawInterval)
        return !dialog_->wasCanceled();
    shown_.restart();
    dialog_->setLabelText(countText(pWritten));
    if (dialog_->maximum() > 0)
        dialog_->setValue(std::min(pWritten, dialog_->maximum()));
    else
        dialog_->setValue(0);
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

}  // namespace wizardshared
