#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace shell {

// Run > Properties: "Author Identification & Comments". The author's name in txtName, the
// comments in txtComments (several lines); OKButton sets OkPressed and closes, CancelButton (and
// Escape, and closing the window) clears it and closes. The caller fills Author and Comments,
// shows the dialog through its prompter and reads them back when OkPressed.
class frmID final : public QDialog {
    Q_OBJECT

public:
    explicit frmID(QWidget* pParent = nullptr);
    ~frmID() override;

    bool OkPressed = false;

    QString Author() const;
    void SetAuthor(const QString& pValue);
    // Lines joined by CR LF, as the run keeps them; LF or CR alone are taken too.
    QString Comments() const;
    void SetComments(const QString& pValue);

private:
    void OKButton_Click();
    void CancelButton_Click();

    QLineEdit* txtName_;
    QPlainTextEdit* txtComments_;
    QPushButton* OKButton_;
    QPushButton* CancelButton_;
};

}  // namespace shell
