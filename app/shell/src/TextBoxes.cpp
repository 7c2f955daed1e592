#include "shell/TextBoxes.h"

#include "shell/core/InputFilters.h"
#include "shell/core/NumberEntry.h"

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>
#include <utilities/NumberedError.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace shell {

namespace {

// Runs a pure fixer on the box's text and writes the text back only when it changed.
bool fixText(QLineEdit& box, const std::function<bool(QString&, const LocaleNumber&)>& fixer)
{
    QString text = box.text();
    const bool failed = fixer(text, LocaleNumber());
    if (text != box.text())
        box.setText(text);
    return failed;
}

constexpr Qt::KeyboardModifiers CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isExponentLetter(QChar c)
{
    return c == u'e' || c == u'E';
}

class TypedKeyFilter final : public QObject {
public:
    TypedKeyFilter(KeyFilter filter, std::function<bool()> holdsNumber, QLineEdit& box)
        : QObject(&box), filter_(std::move(filter)), holdsNumber_(std::move(holdsNumber))
    {
        // A text given by anything but the keys typed here begins a new entry.
        connect(&box, &QLineEdit::textChanged, this, [this] {
            if (!typing_)
                entryStart_.reset();
        });
    }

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
        auto* box = qobject_cast<QLineEdit*>(watched);
        switch (event->type()) {
        case QEvent::FocusOut:
            typing_ = false;
            entryEnded_ = true;
            refused_.clear();
            return false;
        case QEvent::MouseButtonPress:
            refused_.clear();
            return false;
        case QEvent::KeyRelease:
            typing_ = false;
            return false;
        case QEvent::ContextMenu:
            if (box == nullptr || (holdsNumber_ && !holdsNumber_()))
                return false;
            showMenu(*box, static_cast<const QContextMenuEvent&>(*event).globalPos());
            return true;
        case QEvent::KeyPress:
            typing_ = true;
            if (box != nullptr && (entryEnded_ || !entryStart_)) {
                entryStart_ = box->text();
                entryEnded_ = false;
            }
            break;
        default:
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (box != nullptr && key.matches(QKeySequence::Paste) && (!holdsNumber_ || holdsNumber_()))
            return pasteNumber(*box);
        if (key.text().isEmpty() || (key.modifiers() & CommandModifiers) || !key.text().front().isPrint()) {
            refused_.clear();
            if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape)
                entryEnded_ = true;
            return false;
        }
        const int typed = key.text().front().unicode();
        if (box != nullptr && (!holdsNumber_ || holdsNumber_()))
            return typeNumberKey(*box, typed);
        const int passed = filter_(typed);
        if (passed == typed)
            return false;
        if (box == nullptr)
            return true;
        if (passed != 0)
            box->insert(QString(QChar(static_cast<char16_t>(passed))));
        else
            // Refused in sight, so that digits typed next are not taken to follow the ones before.
            ShowBoxTip(*box, RefusedKeyText(QString(QChar(static_cast<char16_t>(typed)))));
        return true;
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

    // The decimal mark that the box types: the one its filter makes of a point, else the user's.
    QChar decimalPoint() const
    {
        const int point = filter_('.');
        return point > 0 && point <= 0xFFFF ? QChar(static_cast<char16_t>(point)) : LocaleNumber().decimalPoint();
    }

    // The box's own menu, whose Paste takes the text as the paste keys do.
    void showMenu(QLineEdit& box, const QPoint& at)
    {
        QMenu* menu = box.createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Qt builds the menu with a connection by name, which only a disconnection by name finds.
        for (QAction* action : menu->actions()) {
            if (disconnect(action, &QAction::triggered, &box, &QLineEdit::paste) ||
                disconnect(action, SIGNAL(triggered()), &box, SLOT(paste())))
                connect(action, &QAction::triggered, this, [this, &box] {
                    // Once the menu is gone: the pointer leaving it would hide the tip of a refusal.
                    QTimer::singleShot(0, this, [this, &box] { pasteNumber(box); });
                });
        }
        menu->popup(at);
    }

    // A number pasted loses the blanks around it; one that the box's length would cut is refused
    // whole, as it would stand for another number. True when the paste is done here.
    bool pasteNumber(QLineEdit& box)
    {
        if (box.isReadOnly())
            return false;
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        const qsizetype length = box.text().size() - box.selectedText().size() + pasted.size();
        refused_.clear();
        if (length > box.maxLength()) {
            ShowBoxTip(box, QStringLiteral("\u201C%1\u201D is too long for this field: it takes %2 characters.")
                                .arg(pasted)
                                .arg(box.maxLength()));
            return true;
        }
        box.insert(pasted);
        return true;
    }

    // True when the key is eaten here.
    bool typeNumberKey(QLineEdit& box, int typed)
    {
        if (box.isReadOnly())
            return false;
        const QChar character(static_cast<char16_t>(typed));
        if (!refused_.isEmpty() && stateOf(box) == refusedState_) {
            refused_ += character;
            ShowBoxTip(box, RefusedKeyText(refused_));
            return true;
        }
        refused_.clear();

        const QString before = box.text();
        const bool selected = box.hasSelectedText();
        const int start = selected ? box.selectionStart() : box.cursorPosition();
        const int length = selected ? static_cast<int>(box.selectedText().size()) : 0;
        const QChar mark = decimalPoint();
        int passed = filter_(typed);
        if (passed == 0 && (typed == '-' || typed == '+') && !selected && start > 0 &&
            isExponentLetter(before[start - 1]) && filter_('e') != 0)
            passed = typed;
        if (passed != 0) {
            const QString after = QString(before).replace(start, length, QChar(static_cast<char16_t>(passed)));
            // A text that was no number already (pasted) is left to the box's own checks.
            if (isNumberBeginning(after, mark) || !isNumberBeginning(before, mark)) {
                if (passed == typed)
                    return false;
                box.insert(QString(QChar(static_cast<char16_t>(passed))));
                return true;
            }
        }
        if (!isNumberSyntaxKey(typed, mark)) {
            ShowBoxTip(box, RefusedKeyText(QString(character)));
            return true;
        }
        // The number is refused whole.
        const QString entryText = entryStart_.value_or(before);
        if (box.text() != entryText)
            box.setText(entryText);
        box.selectAll();
        refused_ = QString(character);
        refusedState_ = stateOf(box);
        ShowBoxTip(box, RefusedKeyText(refused_));
        return true;
    }

    KeyFilter filter_;
    std::function<bool()> holdsNumber_;
    // A key is down in the box: the text changes now are the typing's, and its handlers'.
    bool typing_ = false;
    // The box's text before the keys of this entry, which a key after Enter, Escape or the focus
    // leaving (entryEnded_) begins anew.
    std::optional<QString> entryStart_;
    bool entryEnded_ = false;
    // The keys refused since a number was refused whole, and the box as it was left then.
    QString refused_;
    BoxState refusedState_;
};

// Runs its handler when the focus leaves the box for another control of the window.
class BoxLeftWatch final : public QObject {
public:
    BoxLeftWatch(std::function<void()> handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<const QFocusEvent&>(*event).reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                handler_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void SelectAllText(QLineEdit* pTextBox)
{
    if (pTextBox)
        pTextBox->selectAll();
}

bool FixDoubleText(QLineEdit& pTextBox, double pDefault)
{
    return fixText(pTextBox, [&](QString& text, const LocaleNumber& number) {
        return shell::FixDoubleText(text, pDefault, number);
    });
}

bool FixLongText(QLineEdit& pTextBox, std::int32_t pDefault)
{
    return fixText(pTextBox, [&](QString& text, const LocaleNumber& number) {
        return shell::FixLongText(text, pDefault, number);
    });
}

bool FixPositiveDoubleText(QLineEdit& pTextBox, double pDefault)
{
    return fixText(pTextBox, [&](QString& text, const LocaleNumber& number) {
        return shell::FixPositiveDoubleText(text, pDefault, number);
    });
}

void SyncSpinnerFromText(QLineEdit& pTextBox, QScrollBar& pBar)
{
    const LocaleNumber number;
    QString text = pTextBox.text().isEmpty() ? QStringLiteral("0") : pTextBox.text();
    std::optional<double> value = enteredNumber(text, number);
    if (!value)
        throw NumberedError(13, QString(), QStringLiteral("Type mismatch"));
    if (*value >= pBar.maximum()) {
        text = QString::number(pBar.maximum() - 1);
        value = pBar.maximum() - 1;
    }
    if (*value <= pBar.minimum()) {
        text = QString::number(pBar.minimum());
        value = pBar.minimum();
    }
    const double position = roundHalfEven(pBar.maximum() - *value);
    if (position < std::numeric_limits<std::int16_t>::min() || position > std::numeric_limits<std::int16_t>::max())
        throw NumberedError(6, QString(), QStringLiteral("Overflow"));
    pBar.setValue(static_cast<int>(position));
    // The same text again would only move the cursor to its end, before the digit typed next.
    if (pTextBox.text() != text)
        pTextBox.setText(text);
}

void ShowSpinnerNumber(QLineEdit& pTextBox, QScrollBar& pBar)
{
    const int number = std::max(std::min(pBar.maximum() - pBar.value(), pBar.maximum() - 1), pBar.minimum());
    if (enteredNumber(pTextBox.text(), LocaleNumber()) != number)
        pTextBox.setText(QString::number(number));
    if (pBar.maximum() - pBar.value() != number)
        pBar.setValue(pBar.maximum() - number);
}

bool ControlExists(std::int32_t pIndex, const std::vector<QWidget*>& pArray)
{
    return pIndex >= 0 && static_cast<std::size_t>(pIndex) < pArray.size() && pArray[static_cast<std::size_t>(pIndex)];
}

QString RefusedKeyText(const QString& pTyped)
{
    return QStringLiteral("\u201C%1\u201D cannot be typed here.").arg(pTyped);
}

void ShowBoxTip(QWidget& pControl, const QString& pText, const QRect& pArea)
{
    const QRect area = pArea.isNull() ? pControl.rect() : pArea;
    const auto show = [control = &pControl, pText, area] {
        QToolTip::showText(control->mapToGlobal(area.bottomLeft() + QPoint(0, 1)), pText, control);
    };
    QApplication::beep();
    show();
    // A tip shown as the focus leaves the control is hidden by the focus arriving elsewhere: it is
    // shown again once that is done.
    QTimer::singleShot(0, &pControl, [show] {
        if (!QToolTip::isVisible())
            show();
    });
}

void InstallKeyFilter(QLineEdit& pTextBox, KeyFilter pFilter, std::function<bool()> pHoldsNumber)
{
    pTextBox.installEventFilter(new TypedKeyFilter(std::move(pFilter), std::move(pHoldsNumber), pTextBox));
}

void OnBoxLeft(QLineEdit& pTextBox, std::function<void()> pHandler)
{
    QObject::connect(&pTextBox, &QLineEdit::editingFinished, &pTextBox, pHandler);
    pTextBox.installEventFilter(new BoxLeftWatch(std::move(pHandler), &pTextBox));
}

void SetEntryStart(QLineEdit& pTextBox, const QString& pText)
{
    for (QObject* child : pTextBox.children()) {
        if (auto* filter = dynamic_cast<TypedKeyFilter*>(child))
            filter->setEntryStart(pText);
    }
}

std::optional<QString> EntryStart(const QLineEdit& pTextBox)
{
    for (QObject* child : pTextBox.children()) {
        if (const auto* filter = dynamic_cast<const TypedKeyFilter*>(child))
            return filter->entryStart();
    }
    return std::nullopt;
}

}  // namespace shell
