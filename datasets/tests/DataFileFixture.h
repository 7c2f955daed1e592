#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
