#pragma once

#include <QString>

// The user's decimal separator, read anew on every call, and decimal numbers written under either
// separator.
namespace v2LocaleSettings {

// The decimal separator of the user's locale.
QString LocaleDecimalSeparator();

// The text with its decimal mark made the user's separator, then read as a number: every "," is
// replaced when the text holds no "."; otherwise every ".". Raises 13 for a text that then is no
// number, 6 for one out of range.
double LocaleTextToDouble(const QString& Text);

}  // namespace v2LocaleSettings
