#include "DigitBoxes.h"

#include "shell/TextBoxes.h"
#include "shell/core/InputFilters.h"
#include "shell/core/NumberEntry.h"

#include <QLineEdit>

#include <memory>

namespace Brevant {

namespace {

bool isDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

void AcceptDigitsOnly(QLineEdit& pBox)
{
    shell::InstallKeyFilter(pBox, [](int KeyAscii) { return shell::FilterIntegerKey(KeyAscii); });
    // The last text of digits alone, which a refused text gives back.
    auto kept = std::make_shared<QString>(pBox.text());
    QObject::connect(&pBox, &QLineEdit::textChanged, &pBox, [kept](const QString& text) {
        if (isDigits(text))
            *kept = text;
    });
    QObject::connect(&pBox, &QLineEdit::textEdited, &pBox, [box = &pBox, kept](const QString& text) {
        if (isDigits(text))
            return;
        shell::ShowBoxTip(*box, shell::RefusedNumberText(text, true, QStringLiteral("the field"), *kept));
        box->setText(*kept);
        box->selectAll();
    });
}

}  // namespace Brevant
