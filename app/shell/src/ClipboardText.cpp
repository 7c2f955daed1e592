/*
 * Builds tab-separated text row by row for the system clipboard: line() opens each row, cell()
 * adds to the open row, and put() replaces the clipboard's contents with the finished text.
 */
#include "shell/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace shell {

ClipboardText::ClipboardText(qsizetype reserve)
{
    text_.reserve(reserve);
}

void ClipboardText::line()
{
    // The break goes in front of every row but the first, so none trails the last row.
    if (!firstLine_)
        text_ += QStringLiteral("\r\n");
    firstLine_ = false;
    firstCell_ = true;
}

void ClipboardText::cell(const QString& text)
{
    if (!firstCell_)
        text_ += u'\t';
    firstCell_ = false;
    text_ += text;
}

void ClipboardText::put() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text_);
}

}  // namespace shell
