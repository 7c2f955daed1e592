#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The run panel's figures as the run keeps them: texts written in the locale of whoever last
// saved the run. They are shown in the user's locale, the kept text itself is left as it is.
namespace runcontrol {

// A kept figure in pLocale's form: a number written with any locale's digits and decimal mark is
// written anew (NumberText); a leading blank stays; a text that is no number (" --",
// " UNDEFINED") is returned as it is.
QString LocalFigureText(const QString& pKept, const QLocale& pLocale = QLocale());

// The date and time that GeneralDateText wrote in any locale, tried in pLocale first, then in
// American English and the main locale of each language; nullopt when no locale reads it as a time of this century (a
// year of two digits is taken in it). A text that more than one locale reads (3/5/24) takes the first.
std::optional<QDateTime> ReadGeneralDate(const QString& pText, const QLocale& pLocale = QLocale());

// A kept time of change in pLocale's form (GeneralDateText), with its leading blank; a text that
// no locale reads as a date and time is returned as it is.
QString LocalDateText(const QString& pKept, const QLocale& pLocale = QLocale());

}  // namespace runcontrol
