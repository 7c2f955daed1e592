#pragma once

#include <QSet>
#include <QString>

namespace codeview {

// What the program itself knows of a target language, whatever its grammar file says: the words a
// name must not be, whether names differ by case, the line-comment mark for notes after a
// declaration, and whether the language takes tab characters.
struct LanguageRules {
    QSet<QString> reserved;  // lower case where the language ignores case
    bool ignoresCase = false;
    QString comment;         // empty: no notes
    bool tabsAsBlanks = false;
};

// The rules of a shipped grammar's language, by its language name; any other name gets every
// shipped language's reserved words, names compared without case, and no notes.
const LanguageRules& languageRules(const QString& languageName);

}  // namespace codeview
