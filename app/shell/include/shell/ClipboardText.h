#pragma once

#include <QString>

// Text for the clipboard, built in one buffer: cells separated by TAB, lines by CR LF, nothing
// after the last line. put() clears the clipboard and sets the text once.
namespace shell {

class ClipboardText {
public:
    // Room for about that many characters, so that large tables are not copied while they grow.
    explicit ClipboardText(qsizetype reserve = 0);

    // Starts a line (every line, the first included).
    void line();
    void cell(const QString& text);

    const QString& text() const { return text_; }
    void put() const;

private:
    QString text_;
    bool firstLine_ = true;
    bool firstCell_ = true;
};

}  // namespace shell
