#pragma once

#include <QSet>
#include <QString>

namespace codeview {

// What the program itself knows of a target language, whatever its grammar file says: the words a
// name must not be, whether names differ by case, the line-comment mark for notes after a
// declaration, whether its sources hold ASCII alone (or write other characters as escapes), whether
// the language takes tab characters, and the file name a program must have.
struct LanguageRules {
    QSet<QString> reserved;  // lower case where the language ignores case
    bool ignoresCase = false;
    QString comment;              // empty: no notes
    bool asciiSource = false;     // notes in plain ASCII; else they keep a label's text as UTF-8
    bool unicodeEscapes = false;  // notes write what is outside ASCII as \uXXXX escapes
    bool tabsAsBlanks = false;
    QString unitName;  // the unit or module that the program's file must be named after
    bool fileNamedAfterFunction = false;
};

// The rules of a shipped grammar's language, by its language name; any other name gets every
// shipped language's reserved words, names compared without case, and no notes.
const LanguageRules& languageRules(const QString& languageName);

}  // namespace codeview
