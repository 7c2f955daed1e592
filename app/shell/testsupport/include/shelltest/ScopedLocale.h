#pragma once

#include <QLocale>

// The default locale (the user's locale as the program reads it) for the life of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale previous_;
};

inline QLocale pointLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
inline QLocale commaLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}
