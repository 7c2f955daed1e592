#pragma once

#include "shell/core/Prompter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QMessageBox;

namespace shelltest {

// A user at the screen who answers every real message box as it opens: lets go of the mouse
// button over it (the press that opened it ends there), reads it for a while, then clicks the
// button of the next queued answer with the mouse, presses the next queued key, or clicks the
// box's way out (No, Cancel, OK) when none is queued. Boxes opened on top of others are answered
// too, top first.
class BoxUser final : public QObject {
public:
    explicit BoxUser(std::chrono::milliseconds pReading);

    // A reading long enough for a button's letter: the box clicks that button a moment after the
    // key, and a box still up once read again is answered by its way out.
    static constexpr std::chrono::milliseconds LetterReading{1000};

    BoxUser& answer(shell::MsgAnswer pAnswer);
    // The next box is answered with the key (and modifiers) on the keyboard, as the box takes it
    // where its focus is.
    BoxUser& press(Qt::Key pKey, Qt::KeyboardModifiers pModifiers = Qt::NoModifier);
    // pSeen runs as each box opens, with the number seen so far: where a test ends what runs away.
    void onBox(std::function<void(qsizetype pSeen)> pSeen) { onBox_ = std::move(pSeen); }
    // The texts of the boxes answered, in order; forgotten by clear.
    const QStringList& seen() const { return seen_; }
    void clear() { seen_.clear(); }

private:
    void look();
    void click(QMessageBox& pBox);

    std::chrono::milliseconds reading_;
    QTimer look_;
    // A button to click, or else a key to press.
    struct Answer {
        std::optional<shell::MsgAnswer> button;
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    std::deque<Answer> answers_;
    QPointer<QMessageBox> box_;
    std::chrono::steady_clock::time_point shown_;
    QStringList seen_;
    std::function<void(qsizetype)> onBox_;
};

}  // namespace shelltest
