#include "shell/NumberBox.h"

#include "shell/BoxTip.h"
#include "shell/core/InputFilters.h"
#include "shell/core/NumberEntry.h"

#include <datasets/LocaleNumber.h>
#include <utilities/FlagScope.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace shell {

namespace {

constexpr char NumberBoxProperty[] = "NumberBox";

constexpr Qt::KeyboardModifiers CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class NumberBox final : public QObject {
public:
    explicit NumberBox(QLineEdit& box) : QObject(&box), box_(box)
    {
        // Seen by IsNumberBox in any library that links its own copy of this class.
        box.setProperty(NumberBoxProperty, true);
        box.installEventFilter(this);
        connect(&box, &QLineEdit::textEdited, this, [this] { edited_ = true; });
        connect(&box, &QLineEdit::textChanged, this, [this] { textChanged(); });
        lastText_ = box.text();
    }

    static NumberBox* find(const QWidget& widget)
    {
        for (QObject* child : widget.children()) {
            if (auto* numberBox = dynamic_cast<NumberBox*>(child))
                return numberBox;
        }
        return nullptr;
    }

    static NumberBox& of(QLineEdit& box)
    {
        NumberBox* found = find(box);
        return found != nullptr ? *found : *new NumberBox(box);
    }

    void setFilter(KeyFilter filter, std::function<bool()> holdsNumber)
    {
        filter_ = std::move(filter);
        holdsNumber_ = std::move(holdsNumber);
    }
    void onChange(std::function<void()> handler) { changeHandlers_.push_back(std::move(handler)); }
    void onCommit(std::function<void()> handler) { commitHandlers_.push_back(std::move(handler)); }

    bool commit()
    {
        if (!pending_ || committing_)
            return false;
        pending_ = false;
        entryEnded_ = true;
        refused_.clear();
        const FlagScope committing(committing_);
        runChangeHandlers();
        for (const std::function<void()>& handler : std::vector(commitHandlers_))
            handler();
        return true;
    }

    bool pending() const { return pending_; }

    void setEntryStart(const QString& text)
    {
        entryStart_ = text;
        entryEnded_ = false;
        refused_.clear();
    }
    const std::optional<QString>& entryStart() const { return entryStart_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &box_)
            return false;
        switch (event->type()) {
        case QEvent::FocusOut: {
            typing_ = false;
            entryEnded_ = true;
            refused_.clear();
            // Another window or a popup taking the focus leaves the box as it is.
            const Qt::FocusReason reason = static_cast<const QFocusEvent&>(*event).reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                commit();
            return false;
        }
        case QEvent::MouseButtonPress:
            refused_.clear();
            return false;
        case QEvent::MouseButtonRelease:
            return takesNumber() && static_cast<const QMouseEvent&>(*event).button() == Qt::MiddleButton &&
                   pasteSelection(static_cast<const QMouseEvent&>(*event).position().toPoint());
        case QEvent::Drop:
            return takesNumber() && dropText(static_cast<QDropEvent&>(*event));
        case QEvent::KeyRelease:
            typing_ = false;
            return false;
        case QEvent::ContextMenu:
            if (!takesNumber())
                return false;
            showMenu(static_cast<const QContextMenuEvent&>(*event).globalPos());
            return true;
        case QEvent::KeyPress:
            return keyPressed(static_cast<const QKeyEvent&>(*event));
        default:
            return false;
        }
    }

private:
    // What a key typed next finds when nothing happened in between.
    struct BoxState {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        bool operator==(const BoxState&) const = default;
    };
    static BoxState stateOf(const QLineEdit& box) { return {box.text(), box.cursorPosition(), box.selectionStart()}; }

    bool takesNumber() const { return filter_ && !box_.isReadOnly() && (!holdsNumber_ || holdsNumber_()); }

    // A text typed or pasted waits for its commit; one given by code is taken at once.
    void textChanged()
    {
        if (reverting_)
            return;
        if (!typing_)
            entryStart_.reset();
        if (edited_) {
            edited_ = false;
            if (!refuseEditedText()) {
                lastText_ = box_.text();
                pending_ = true;
            }
            return;
        }
        lastText_ = box_.text();
        pending_ = false;
        runChangeHandlers();
    }

    // A text the user brought in by a way the keys and pastes above do not see (a paste called by
    // code, an undo) that leaves no number nor the beginning of one is refused whole: the box takes
    // its text back, as it stood, with the tip. Deleting is never refused. True when refused.
    bool refuseEditedText()
    {
        if (!takesNumber() || PastedNumberText(u"", 0, 0, box_.text(), filter_, decimalPoint()))
            return false;
        const QString now = box_.text();
        qsizetype head = 0;
        while (head < now.size() && head < lastText_.size() && now[head] == lastText_[head])
            ++head;
        qsizetype tail = 0;
        while (tail < now.size() - head && tail < lastText_.size() - head &&
               now[now.size() - 1 - tail] == lastText_[lastText_.size() - 1 - tail])
            ++tail;
        const QString brought = now.mid(head, now.size() - head - tail).trimmed();
        if (brought.isEmpty())
            return false;
        {
            const FlagScope reverting(reverting_);
            box_.setText(lastText_);
            box_.selectAll();
        }
        ShowBoxTip(box_, RefusedNumberText(brought, takesWholeNumbers(), QStringLiteral("the field"), lastText_));
        return true;
    }

    void runChangeHandlers()
    {
        for (const std::function<void()>& handler : std::vector(changeHandlers_))
            handler();
    }

    bool keyPressed(const QKeyEvent& key)
    {
        typing_ = true;
        if (entryEnded_ || !entryStart_) {
            entryStart_ = box_.text();
            entryEnded_ = false;
        }
        if (isEnterKey(key.key())) {
            // Settled before the window's default button or the box's own Enter handling reads it.
            commit();
            entryEnded_ = true;
            refused_.clear();
            return false;
        }
        if (!filter_)
            return false;
        if (key.matches(QKeySequence::Paste) && takesNumber())
            return pasteNumber(QGuiApplication::clipboard()->text());
        if (key.text().isEmpty() || (key.modifiers() & CommandModifiers) || !key.text().front().isPrint()) {
            refused_.clear();
            if (key.key() == Qt::Key_Escape)
                entryEnded_ = true;
            return false;
        }
        const int typed = key.text().front().unicode();
        if (takesNumber())
            return typeNumberKey(typed);
        const int passed = filter_(typed);
        if (passed == typed)
            return false;
        if (passed != 0)
            box_.insert(QString(QChar(static_cast<char16_t>(passed))));
        else
            // Refused in sight, so that digits typed next are not taken to follow the ones before.
            ShowBoxTip(box_, RefusedKeyText(QString(QChar(static_cast<char16_t>(typed)))));
        return true;
    }

    // The decimal mark that the box types: the one its filter makes of a point, else the user's.
    QChar decimalPoint() const
    {
        const int point = filter_('.');
        return point > 0 && point <= 0xFFFF ? QChar(static_cast<char16_t>(point)) : LocaleNumber().decimalPoint();
    }

    // Whether the box takes whole numbers only: its filter types no decimal mark.
    bool takesWholeNumbers() const { return filter_('.') == 0 && filter_(',') == 0; }

    // The box's own menu, whose Paste takes the text as the paste keys do.
    void showMenu(const QPoint& at)
    {
        QMenu* menu = box_.createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Qt builds the menu with a connection by name, which only a disconnection by name finds.
        for (QAction* action : menu->actions()) {
            if (disconnect(action, &QAction::triggered, &box_, &QLineEdit::paste) ||
                disconnect(action, SIGNAL(triggered()), &box_, SLOT(paste())))
                connect(action, &QAction::triggered, this, [this] {
                    // Once the menu is gone: the pointer leaving it would hide the tip of a refusal.
                    QTimer::singleShot(0, this, [this] { pasteNumber(QGuiApplication::clipboard()->text()); });
                });
        }
        menu->popup(at);
    }

    // The middle button pastes the selection where it is released, as the box itself would.
    bool pasteSelection(const QPoint& at)
    {
        const QClipboard& clipboard = *QGuiApplication::clipboard();
        if (!clipboard.supportsSelection())
            return false;
        box_.deselect();
        box_.setCursorPosition(box_.cursorPositionAt(at));
        pasteNumber(clipboard.text(QClipboard::Selection));
        return true;
    }

    bool dropText(QDropEvent& drop)
    {
        if (!drop.mimeData()->hasText())
            return false;
        box_.deselect();
        box_.setCursorPosition(box_.cursorPositionAt(drop.position().toPoint()));
        pasteNumber(drop.mimeData()->text());
        drop.acceptProposedAction();
        return true;
    }

    // A paste is taken whole or refused whole; one that the box's length would cut is refused, as
    // it would stand for another number. True: the paste is done here.
    bool pasteNumber(const QString& text)
    {
        if (box_.isReadOnly())
            return false;
        refused_.clear();
        const QString pasted = text.trimmed();
        const qsizetype start = box_.hasSelectedText() ? box_.selectionStart() : box_.cursorPosition();
        const qsizetype length = box_.selectedText().size();
        const std::optional<QString> typed =
            PastedNumberText(box_.text(), start, length, pasted, filter_, decimalPoint());
        if (!typed) {
            ShowBoxTip(box_, RefusedNumberText(pasted, takesWholeNumbers(), QStringLiteral("the field"), box_.text()));
            return true;
        }
        if (box_.text().size() - length + typed->size() > box_.maxLength()) {
            ShowBoxTip(box_, QStringLiteral("\u201C%1\u201D is too long for this field: it takes %2 characters.")
                                 .arg(pasted)
                                 .arg(box_.maxLength()));
            return true;
        }
        box_.insert(*typed);
        return true;
    }

    // True when the key is eaten here.
    bool typeNumberKey(int typed)
    {
        const QChar character(static_cast<char16_t>(typed));
        if (!refused_.isEmpty() && stateOf(box_) == refusedState_) {
            refused_ += character;
            ShowBoxTip(box_, RefusedKeyText(refused_));
            return true;
        }
        refused_.clear();

        const QString before = box_.text();
        const bool selected = box_.hasSelectedText();
        const int start = selected ? box_.selectionStart() : box_.cursorPosition();
        const int length = selected ? static_cast<int>(box_.selectedText().size()) : 0;
        const QChar mark = decimalPoint();
        const int passed = TypedNumberKey(filter_, typed, !selected && start > 0 ? before[start - 1] : QChar());
        if (passed != 0) {
            const QString after = QString(before).replace(start, length, QChar(static_cast<char16_t>(passed)));
            // A text that was no number already is left to the box's commit.
            if (isNumberBeginning(after, mark) || !isNumberBeginning(before, mark)) {
                if (passed == typed)
                    return false;
                box_.insert(QString(QChar(static_cast<char16_t>(passed))));
                return true;
            }
        }
        if (!isNumberSyntaxKey(typed, mark)) {
            ShowBoxTip(box_, RefusedKeyText(QString(character)));
            return true;
        }
        // The number is refused whole.
        const QString entryText = entryStart_.value_or(before);
        if (box_.text() != entryText)
            box_.setText(entryText);
        box_.selectAll();
        refused_ = QString(character);
        refusedState_ = stateOf(box_);
        ShowBoxTip(box_, RefusedKeyText(refused_));
        return true;
    }

    QLineEdit& box_;
    KeyFilter filter_;
    std::function<bool()> holdsNumber_;
    std::vector<std::function<void()>> changeHandlers_;
    std::vector<std::function<void()>> commitHandlers_;
    // The user changed the text (textEdited): the textChanged that follows is the user's.
    bool edited_ = false;
    // A text typed or pasted that no commit has settled yet.
    bool pending_ = false;
    // The box's text as last accepted, which a refused text gives back; set while it is given back.
    QString lastText_;
    bool reverting_ = false;
    bool committing_ = false;
    // A key is down in the box: the text changes now are the typing's, and its handlers'.
    bool typing_ = false;
    // The box's text before the keys of this entry, which a key after a commit, Escape or the
    // focus leaving (entryEnded_) begins anew.
    std::optional<QString> entryStart_;
    bool entryEnded_ = false;
    // The keys refused since a number was refused whole, and the box as it was left then.
    QString refused_;
    BoxState refusedState_;
};

// Sees whether a question (a modal window) was shown while it lives.
class ModalWatch final : public QObject {
public:
    ModalWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~ModalWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            seen_ = seen_ || (widget != nullptr && widget->isWindow() && widget->isModal());
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Commits the box before its control acts. The press, wheel turn or key is spent on the commit
// when its rule settled another number than the one typed (a question answered No, a value brought
// into range) or when the commit asked a question (the press or the turn came before the answer,
// and a press got its release then): one action, at most one question.
class CommitWatch final : public QObject {
public:
    CommitWatch(QLineEdit& box, QWidget& control) : QObject(&control), box_(&box) { control.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonRelease)
            released_ = true;
        if (!box_ || (type != QEvent::MouseButtonPress && type != QEvent::Wheel && type != QEvent::KeyPress))
            return QObject::eventFilter(watched, event);
        const QString typed = box_->text();
        released_ = false;
        bool asked = false;
        {
            const ModalWatch questions;
            if (!CommitNumberBox(*box_) || !box_)
                return QObject::eventFilter(watched, event);
            asked = questions.seen();
        }
        const LocaleNumber number;
        const std::optional<double> settled = enteredNumber(box_->text(), number);
        return released_ || asked || settled != enteredNumber(typed, number) || (!settled && box_->text() != typed);
    }

private:
    QPointer<QLineEdit> box_;
    bool released_ = false;
};

}  // namespace

void InstallKeyFilter(QLineEdit& pTextBox, KeyFilter pFilter, std::function<bool()> pHoldsNumber)
{
    NumberBox::of(pTextBox).setFilter(std::move(pFilter), std::move(pHoldsNumber));
}

void AcceptDigitsOnly(QLineEdit& pTextBox)
{
    InstallKeyFilter(pTextBox, [](int KeyAscii) { return FilterIntegerKey(KeyAscii); });
}

bool IsNumberBox(const QWidget& pWidget)
{
    return pWidget.property(NumberBoxProperty).toBool();
}

void OnNumberChange(QLineEdit& pTextBox, std::function<void()> pHandler)
{
    NumberBox::of(pTextBox).onChange(std::move(pHandler));
}

void OnNumberCommit(QLineEdit& pTextBox, std::function<void()> pHandler)
{
    NumberBox::of(pTextBox).onCommit(std::move(pHandler));
}

bool CommitNumberBox(QLineEdit& pTextBox)
{
    NumberBox* numberBox = NumberBox::find(pTextBox);
    return numberBox != nullptr && numberBox->commit();
}

bool HoldsUncommittedText(const QLineEdit& pTextBox)
{
    const NumberBox* numberBox = NumberBox::find(pTextBox);
    return numberBox != nullptr && numberBox->pending();
}

void CommitNumberBoxes(QWidget& pRoot)
{
    if (auto* box = qobject_cast<QLineEdit*>(&pRoot))
        CommitNumberBox(*box);
    for (QLineEdit* box : pRoot.findChildren<QLineEdit*>())
        CommitNumberBox(*box);
}

void CommitBeforeUse(QLineEdit& pTextBox, QWidget& pControl)
{
    new CommitWatch(pTextBox, pControl);
}

void RefuseCommittedText(QLineEdit& pTextBox, const std::function<bool(const QString&)>& pTakes, const QString& pStored,
                         const std::function<QString(const QString& pKept)>& pTip,
                         const std::function<void(const QString& pStored)>& pRestore)
{
    const std::optional<QString> before = EntryStart(pTextBox);
    const bool typedOver = before && *before != pTextBox.text() && pTakes(*before);
    const QString kept = typedOver ? *before : pStored;
    ShowBoxTip(pTextBox, pTip(kept));
    if (typedOver)
        pTextBox.setText(kept);
    else
        pRestore(kept);
}

void SetEntryStart(QLineEdit& pTextBox, const QString& pText)
{
    if (NumberBox* numberBox = NumberBox::find(pTextBox))
        numberBox->setEntryStart(pText);
}

std::optional<QString> EntryStart(const QLineEdit& pTextBox)
{
    if (const NumberBox* numberBox = NumberBox::find(pTextBox))
        return numberBox->entryStart();
    return std::nullopt;
}

}  // namespace shell
