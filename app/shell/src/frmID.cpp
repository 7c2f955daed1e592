/*
 * Lets the user enter an author name and a comment text. A caller fills the fields through the
 * setters and reads them back through the getters, while OkPressed records which of the two
 * buttons was clicked. Comment text has plain line feeds inside the control and carriage return
 * plus line feed outside it, and the two comment methods convert between them.
 */
#include "shell/frmID.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

frmID::frmID(QWidget* pParent)
    : QDialog(pParent),
      txtName_(new QLineEdit),
      txtComments_(new QPlainTextEdit),
      OKButton_(new QPushButton(QStringLiteral("&OK"))),
      CancelButton_(new QPushButton(QStringLiteral("&Cancel")))
{
    setObjectName(QStringLiteral("frmID"));
    setWindowTitle(QStringLiteral("Author Identification & Comments"));
    txtName_->setObjectName(QStringLiteral("txtName"));
    txtComments_->setObjectName(QStringLiteral("txtComments"));
    // Tab moves on to the next control instead of typing a tab into the comments.
    txtComments_->setTabChangesFocus(true);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    CancelButton_->setObjectName(QStringLiteral("CancelButton"));
    OKButton_->setDefault(true);

    auto* frame = new QGroupBox;
    auto* fields = new QGridLayout(frame);
    auto* nameLabel = new QLabel(QStringLiteral("Author &Name:"));
    // A buddy makes the label's shortcut work: Alt+N puts the cursor into the name field.
    nameLabel->setBuddy(txtName_);
    auto* commentsLabel = new QLabel(QStringLiteral("&Comments:"));
    commentsLabel->setBuddy(txtComments_);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(txtName_, 1, 0);
    fields->addWidget(commentsLabel, 2, 0);
    fields->addWidget(txtComments_, 3, 0);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(OKButton_, QDialogButtonBox::AcceptRole);
    buttons->addButton(CancelButton_, QDialogButtonBox::RejectRole);
    connect(OKButton_, &QPushButton::clicked, this, &frmID::OKButton_Click);
    connect(CancelButton_, &QPushButton::clicked, this, &frmID::CancelButton_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    resize(420, 300);
}

frmID::~frmID() = default;

QString frmID::Author() const
{
    return txtName_->text();
}

void frmID::SetAuthor(const QString& pValue)
{
    txtName_->setText(pValue);
}

QString frmID::Comments() const
{
    // The control's line feeds go out as pairs, so "a\nb" is returned as "a\r\nb".
    return txtComments_->toPlainText().replace(u'\n', QLatin1String("\r\n"));
}

void frmID::SetComments(const QString& pValue)
{
    QString text = pValue;
    // Pairs are replaced before single carriage returns. In the other order "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    txtComments_->setPlainText(text);
}

void frmID::OKButton_Click()
{
    OkPressed = true;
    accept();
}

void frmID::CancelButton_Click()
{
    OkPressed = false;
    reject();
}

}  // namespace shell
