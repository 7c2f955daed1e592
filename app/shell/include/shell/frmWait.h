#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace shell {

// The progress dialog of long loops, shown modeless: a progress bar, the count followed by a text
// ("5 processed samples."), and "&Cancel". The loop calls Increment for each step, which lets
// events run, and reads Cancelled or KeepRunning to learn whether the user stopped.
class frmWait final : public QDialog {
    Q_OBJECT

public:
    explicit frmWait(QWidget* pParent = nullptr);
    ~frmWait() override;

    // The user asked to stop (Cancel, Escape or closing the window).
    bool Cancelled = false;
    // The loop may go on.
    bool KeepRunning = true;

    // The progress bar's maximum; 0 is taken as 1.
    void SetMaxValue(std::int32_t pValue);
    void SetMinValue(std::int32_t pValue);
    void SetFormCaption(const QString& pCaption);
    // The text shown after the count.
    void SetCaptionText(const QString& pText);
    // Progress back to 1.
    void Init();
    void Reset();
    // One step: below the maximum the progress moves on and the label shows the new count, both
    // redrawn at most every 50 ms and at the maximum; then, in every case, pending events run once.
    void Increment();

protected:
    // Escape and the window's close button stop the loop as Cancel does; the dialog stays until
    // its owner closes it.
    void reject() override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void cancel();
    void setProgress(int value);

    QProgressBar* pBar_;
    QLabel* lblValue_;
    QPushButton* cmdStop_;
    QString captionText_;
    int value_ = 0;
    QElapsedTimer shown_;
};

// Makes a new wait dialog into pForm with the range, caption and text, shows it modeless in front
// of pOwner and lets pending events run once.
void ShowWaitForm(std::unique_ptr<frmWait>& pForm, std::int32_t pMinValue, std::int32_t pMaxValue,
                  const QString& pCaption, const QString& pText, QWidget* pOwner);
// Hides and deletes the dialog and lets pending events run once; nothing without a dialog.
void CloseWaitForm(std::unique_ptr<frmWait>& pForm);

// The wait box of work that cannot be stopped: caption "Solvenar 3.0", the message in lblMessage
// ("Creating new Run. Please wait..." until set), no buttons.
class frmWaitNoStop final : public QDialog {
    Q_OBJECT

public:
    explicit frmWaitNoStop(QWidget* pParent = nullptr);
    ~frmWaitNoStop() override;

    QLabel* lblMessage() const { return lblMessage_; }

protected:
    // The work cannot be stopped: Escape does nothing.
    void reject() override {}

private:
    QLabel* lblMessage_;
};

}  // namespace shell
