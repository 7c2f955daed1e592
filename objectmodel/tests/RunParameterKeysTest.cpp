/*
 * Checks the table of known run parameters: no pair of namespace and element occurs twice, and a
 * lookup returns the entry with its types or null.
 */
#include "objectmodel/RunParameterKeys.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

TEST(RunParameterKeysTest, EachKeyIsListedOnce)
{
    QSet<QString> seen;
    for (const RunParameterKey& key : runParameterKeys()) {
        // Both parts are joined, so an element name may recur under another namespace.
        const QString text = QString::fromLatin1(key.Namespace) + '#' + QString::fromLatin1(key.Element);
        EXPECT_FALSE(seen.contains(text)) << text.toStdString();
        seen.insert(text);
    }
}

TEST(RunParameterKeysTest, LookupByNamespaceAndElement)
{
    const RunParameterKey* head = findRunParameterKey(u"set_gen", u"Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Type, 3);
    EXPECT_EQ(head->Read, SettingsRead::Long);
    // The lookup is case-sensitive: only the exact spelling is found.
    EXPECT_EQ(findRunParameterKey(u"set_gen", u"head"), nullptr);
    const RunParameterKey* labels = findRunParameterKey(u"data", u"test_Labels");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->Type, 2);
    EXPECT_EQ(labels->OtherType, 11);
}
