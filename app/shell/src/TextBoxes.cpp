#include "shell/TextBoxes.h"

#include "shell/core/InputFilters.h"
#include "shell/core/NumberEntry.h"

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>
#include <utilities/NumberedError.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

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

namespace {

// The box's number brought into the bar's range as SyncSpinnerFromText brings it: its text, and
// the bar's position for it. A text that is no number raises 13 "Type mismatch".
std::pair<QString, int> spinnerNumber(const QLineEdit& pTextBox, const QScrollBar& pBar)
{
    QString text = pTextBox.text().isEmpty() ? QStringLiteral("0") : pTextBox.text();
    std::optional<double> value = enteredNumber(text, LocaleNumber());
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
    return {text, static_cast<int>(position)};
}

}  // namespace

void SyncSpinnerFromText(QLineEdit& pTextBox, QScrollBar& pBar)
{
    const auto [text, position] = spinnerNumber(pTextBox, pBar);
    pBar.setValue(position);
    // The same text again would only move the cursor to its end, before the digit typed next.
    if (pTextBox.text() != text)
        pTextBox.setText(text);
}

void SyncSpinnerToText(const QLineEdit& pTextBox, QScrollBar& pBar)
{
    pBar.setValue(spinnerNumber(pTextBox, pBar).second);
}

void ShowSpinnerNumber(QLineEdit& pTextBox, QScrollBar& pBar)
{
    const LocaleNumber locale;
    const auto inRange = [&](int pNumber) { return std::max(std::min(pNumber, pBar.maximum() - 1), pBar.minimum()); };
    const int number = inRange(pBar.maximum() - pBar.value());
    if (enteredNumber(pTextBox.text(), locale) != number)
        pTextBox.setText(QString::number(number));
    // The text's change handling may have put another number back (a question answered No): the
    // bar stands at the number the box shows now, never again at the one of its step.
    const std::optional<double> shown = enteredNumber(pTextBox.text(), locale);
    if (!shown || *shown != std::trunc(*shown))
        return;
    const int kept = inRange(static_cast<int>(std::clamp<double>(*shown, pBar.minimum(), pBar.maximum())));
    if (pBar.maximum() - pBar.value() != kept)
        pBar.setValue(pBar.maximum() - kept);
}

bool ControlExists(std::int32_t pIndex, const std::vector<QWidget*>& pArray)
{
    return pIndex >= 0 && static_cast<std::size_t>(pIndex) < pArray.size() && pArray[static_cast<std::size_t>(pIndex)];
}

}  // namespace shell
