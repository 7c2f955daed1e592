#pragma once

#include "datasets/Export.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Numbers as the user writes them in data files and reads them on screen: an optional sign, digits
// with the locale's decimal separator, an optional exponent ("e" or "E", optional sign, digits).
// No grouping characters, blanks, "inf" or "nan"; values beyond the range of a double are refused.
// Every text that write() gives reads back to the same double.
class TABBREN_EXPORT LocaleNumber {
public:
    explicit LocaleNumber(const QLocale& locale = QLocale());

    std::optional<double> read(QStringView text) const;
    // 15 significant digits, as the platform shows a double: "0,1", "-2,5E+20".
    QString write(double value) const;
    // The locale without digit grouping, for numbers that Qt writes itself (chart axes): the same
    // decimal separator as write() gives.
    static QLocale ungrouped(const QLocale& locale = QLocale());
    // The decimal separator that read() takes and write() gives.
    QChar decimalPoint() const { return decimalPoint_; }

private:
    QChar decimalPoint_;
    QChar minusSign_;
    QChar plusSign_;
};
