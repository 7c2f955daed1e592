#include "DigitBoxes.h"

#include "shell/TextBoxes.h"
#include "shell/core/InputFilters.h"

#include <QLineEdit>

namespace Brevant {

void AcceptDigitsOnly(QLineEdit& pBox)
{
    shell::InstallKeyFilter(pBox, [](int KeyAscii) { return shell::FilterIntegerKey(KeyAscii); });
    QObject::connect(&pBox, &QLineEdit::textEdited, &pBox, [box = &pBox](const QString& text) {
        QString digits;
        int cursor = box->cursorPosition();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isDigit() && text.at(i).unicode() < 128)
                digits.append(text.at(i));
            else if (i < box->cursorPosition())
                --cursor;
        }
        if (digits == text)
            return;
        box->setText(digits);
        box->setCursorPosition(cursor);
    });
}

}  // namespace Brevant
