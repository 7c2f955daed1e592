/*
 * Checks the password-based encryption of item lists: Encrypt turns a text into "v1:" followed by
 * Base64, and Decrypt gives the text back or raises ErrModelError. The password joins a generation
 * number to a setting from the program folder, so a list sealed for one generation does not open
 * with another. Empty texts and one old plain form bypass the cipher.
 */
#include "objectmodel/CommonModule01.h"
#include "objectmodel/Errors.h"

#include "testruns/ErrorMatchers.h"

#include "platform/AppXml.h"

#include <QByteArray>

using CommonModule01::Decrypt;
using CommonModule01::Encrypt;

namespace {

const QString kItems = QStringLiteral(R"(<itm i="0" t="0" g="0" l="0">4</itm><itm i="1" t="1" g="0" l="1">-2</itm>)");

// A model's items password: its generation followed by the program's fixed text.
QString password(int32_t generations)
{
    return QString::number(generations) + platform::AppXml::fromProgramFolder().value("ModelItemsPassword");
}

long decryptError(const QString& text, const QString& pass)
{
    return errorNumber([&] { Decrypt(text, pass); });
}

}  // namespace

TEST(EncryptionTest, TheFixedPartOfThePasswordIsASetting)
{
    EXPECT_EQ(platform::AppXml::fromProgramFolder().value("ModelItemsPassword").size(), 18);
}

TEST(EncryptionTest, RoundTripsAndHidesTheText)
{
    // The last text goes beyond Latin-1, so a one-byte encoding on the way would lose a letter.
    for (const QString& text : {kItems, QStringLiteral("x"), QStringLiteral("Größe \u00e9\u4e2d")}) {
        const QString sealed = Encrypt(text, password(7));
        EXPECT_TRUE(sealed.startsWith("v1:")) << sealed.toStdString();
        EXPECT_FALSE(sealed.contains("itm"));
        // The first three characters are the "v1:" mark. The option makes decoding fail on a stray
        // character instead of skipping it.
        EXPECT_TRUE(QByteArray::fromBase64Encoding(sealed.mid(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
        EXPECT_EQ(Decrypt(sealed, password(7)), text);
    }
}

TEST(EncryptionTest, EmptyTextStaysEmptyAndOldPlainListsPassThrough)
{
    EXPECT_EQ(Encrypt("", password(1)), "");
    EXPECT_EQ(Decrypt("", password(1)), "");
    // What passes through has an equals sign right after "itm" and a space; kItems has an
    // attribute name there and fails in the next test.
    EXPECT_EQ(Decrypt("<itm =anything", "no password"), "<itm =anything");
}

TEST(EncryptionTest, WhatIsNotAnEncryptedListFails)
{
    const QString sealed = Encrypt(kItems, password(3));
    QString flipped = sealed;
    // Position 10 lies behind the "v1:" mark and both letters are valid Base64, so the change has
    // to be noticed in the decoded bytes.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const QString cases[] = {
        kItems,  // a plain list is decrypted, not passed through
        "v1:not base64!",
        "v1:" + QByteArray(20, 'a').toBase64(),  // too short to hold a tag
        sealed.left(sealed.size() - 4),
        flipped,
        "v2" + sealed.mid(2),
    };
    for (const QString& text : cases)
        EXPECT_EQ(decryptError(text, password(3)), ErrModelError) << text.toStdString();
}

TEST(EncryptionTest, AnotherPasswordFailsAndGenerationsGiveDifferentTexts)
{
    const QString five = Encrypt(kItems, password(5));
    const QString six = Encrypt(kItems, password(6));
    EXPECT_NE(five, six);
    EXPECT_EQ(decryptError(five, password(6)), ErrModelError);
    EXPECT_EQ(decryptError(six, password(5)), ErrModelError);
    // The generation alone, without the fixed part, is not enough.
    EXPECT_EQ(decryptError(five, "5"), ErrModelError);
    EXPECT_EQ(Decrypt(six, password(6)), kItems);
}
