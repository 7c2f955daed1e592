#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// The texts of the run panel's figures. Live values carry a leading blank; " --" stands for no
// value and " UNDEFINED" for an R-square that is not defined. Numbers take the platform's default
// form (up to 15 significant digits) with the user's decimal separator.
namespace runcontrol {

// The default text of a number: "1000", "0,25", "1E-05".
QString NumberText(double pValue);
// The number a text shows, read as the user enters numbers (blanks around it, a point or a comma
// as the decimal mark); nullopt for an empty text, one that is no number, or a whole number beyond
// a double.
std::optional<double> NumberIn(const QString& pText);
// " " followed by the number's text.
QString LiveText(double pValue);
// The format of a short date and a time with seconds in the locale.
QString GeneralDateFormat(const QLocale& pLocale = QLocale());
// The date and time as the user's locale writes a short date and a time with seconds.
QString GeneralDateText(const QDateTime& pWhen, const QLocale& pLocale = QLocale());

// The testing labels of a time-series run after its prediction was scored, and the figures the
// current model keeps. A figure that the scoring left at the no-value marker shows " --"; a
// fitness that is not a number shows " --" and is kept as 0.
struct TimeSeriesTestingTexts {
    QString Fitness;
    QString RSquare;
    QString MaxFitness;
    double KeptFitness = 0;
};
TimeSeriesTestingTexts TimeSeriesTestingLabels(double pFitness, double pRSquare, double pMaxFitness,
                                               std::int32_t pErrorType);

}  // namespace runcontrol
