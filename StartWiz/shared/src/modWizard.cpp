/*
 * Replaces the numbers that a form carries in its tags, action texts and tooltips with texts from
 * a string table. LoadResStrings does the form's title, then its actions, then its child widgets.
 * Captions may run over several table entries, which GetResString joins; titles, actions and
 * tooltips take one entry. A text that is no number, or whose number the table lacks, stays as it
 * is, except for captions under MissingEntry::EmptyCaption.
 */
#include "wizardshared/modWizard.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <limits>

namespace wizardshared {

namespace {

std::optional<int> tagOf(const QObject& object)
{
    return NumericTag(object.property(TagProperty).toString());
}

void setCaption(QWidget& control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(&control))
        frame->setTitle(text);
}

void loadToolTip(QWidget& control, const StringTable& table)
{
    if (const std::optional<int> id = NumericTag(control.toolTip()))
        if (const std::optional<QString> text = table.text(*id))
            control.setToolTip(*text);
}

}  // namespace

std::optional<int> NumericTag(const QString& pText)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(pText.trimmed(), &ok);
    // The range is checked before the rounding, so the cast to int cannot overflow. "2.5" gives 3,
    // "abc" gives nothing.
    if (!ok || !std::isfinite(number) || std::abs(number) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(std::lround(number));
}

QString GetResString(const StringTable& pTable, int& pId)
{
    QString result;
    for (;;) {
        const std::optional<QString> text = pTable.text(pId);
        ++pId;
        if (!text)
            return result;
        // A trailing underscore continues the text in the next entry: "ab_" at 10 and "c" at 11
        // give "abc" and leave pId at 12.
        if (!text->endsWith(u'_')) {
            result += *text;
            return result;
        }
        result += text->chopped(1);
    }
}

void LoadResStrings(QWidget& pForm, const StringTable& pTable, MissingEntry pMissing)
{
    if (const std::optional<int> id = tagOf(pForm))
        if (const std::optional<QString> text = pTable.text(*id))
            pForm.setWindowTitle(*text);

    for (QAction* action : pForm.findChildren<QAction*>()) {
        if (const std::optional<int> id = NumericTag(action->text()))
            if (const std::optional<QString> text = pTable.text(*id))
                action->setText(*text);
    }
    for (QWidget* control : pForm.findChildren<QWidget*>()) {
        if (std::optional<int> id = tagOf(*control)) {
            // GetResString returns an empty text for a missing entry, so without this test the
            // control would lose its caption.
            if (pTable.text(*id) || pMissing == MissingEntry::EmptyCaption)
                setCaption(*control, GetResString(pTable, *id));
        }
        loadToolTip(*control, pTable);
    }
}

}  // namespace wizardshared
