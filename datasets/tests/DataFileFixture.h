#pragma once

#include <utilities/NumberedError.h>

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A private folder for data files and the user's locale, both restored after each test.
class DataFileFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes as they stand (line ends and encoding included) and returns the path.
    QString writeFile(const QString& name, const QByteArray& bytes);
    QByteArray readFile(const QString& path) const;
    QString path(const QString& name) const;
    static void useLocale(QLocale::Language language, QLocale::Territory territory);

private:
    QTemporaryDir dir_;
};

// `count` lines "<first value> 2 3" ended by CR LF.
QByteArray numberedLines(int count);

// Runs `call` and returns the numbered error it raises.
NumberedError raised(const std::function<void()>& call);
