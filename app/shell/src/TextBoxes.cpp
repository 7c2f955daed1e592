#include "shell/TextBoxes.h"

#include "shell/core/InputFilters.h"

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>
#include <utilities/NumberedError.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>
#include <limits>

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

class TypedKeyFilter final : public QObject {
public:
    TypedKeyFilter(KeyFilter filter, QObject* parent) : QObject(parent), filter_(std::move(filter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (key.text().isEmpty() || (key.modifiers() & commandModifiers) || !key.text().front().isPrint())
            return false;
        const int typed = key.text().front().unicode();
        const int passed = filter_(typed);
        if (passed == typed)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box == nullptr)
            return true;
        if (passed != 0) {
            // Replaced by another character.
            box->insert(QString(QChar(static_cast<char16_t>(passed))));
            return true;
        }
        // Refused in sight, so that digits typed next are not taken to follow the ones before.
        QApplication::beep();
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), RefusedKeyText(key.text().front()), box);
        return true;
    }

private:
    KeyFilter filter_;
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
    std::optional<double> value = number.read(text);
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
    pTextBox.setText(text);
}

bool ControlExists(std::int32_t pIndex, const std::vector<QWidget*>& pArray)
{
    return pIndex >= 0 && static_cast<std::size_t>(pIndex) < pArray.size() && pArray[static_cast<std::size_t>(pIndex)];
}

QString RefusedKeyText(QChar pTyped)
{
    return QStringLiteral("\u201C%1\u201D cannot be typed here.").arg(pTyped);
}

void InstallKeyFilter(QLineEdit& pTextBox, KeyFilter pFilter)
{
    pTextBox.installEventFilter(new TypedKeyFilter(std::move(pFilter), &pTextBox));
}

}  // namespace shell
