#pragma once

#include "LanguageRules.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace codeview {

// The names of one program. Every name handed out is an identifier of every shipped language
// (ASCII letters, digits and "_", beginning with a letter, at most kNameLength characters before a
// suffix), none of the language's reserved words and none taken before: a clash gets the first
// free suffix "_2", "_3", ...
class ProgramNames {
public:
    static constexpr qsizetype kNameLength = 40;

    explicit ProgramNames(const LanguageRules& rules);

    // Marks a name of the program's own text as taken, as it stands.
    void reserve(const QString& name);
    // A new name made of `base`: `base` itself where it is free, else `base` with the first free
    // suffix.
    QString take(const QString& base);
    // New names for the labels of the input columns, in column order: a label's letters and digits,
    // other characters as "_", letters with accents without them, and "v" before one that would not
    // begin with a letter. A label with a letter or digit that has no ASCII form, or with none at
    // all, gives "d" and the column's number (from 0) instead, so that the name still says which
    // column it is; those are taken first, so that a label of another column that reads the same
    // takes the suffix.
    QStringList inputNames(const QStringList& labels);

private:
    QString key(const QString& name) const;
    bool free(const QString& name) const;

    const LanguageRules& rules_;
    QSet<QString> taken_;
};

// The letters, digits and "_" of a label as ProgramNames writes them, without the prefix and the
// length bound: accents dropped, runs of other characters as one "_", none at either end; nothing
// where a letter or digit of the label has no ASCII form (the rest would name another text).
QString labelBody(const QString& text);

// Outside text for a line comment: without line ends and other control and format characters,
// backslashes (which continue a line in some languages) and trailing blanks and "_"; runs of "?"
// as one (so that no trigraph forms). With `ascii` (a language whose sources hold ASCII alone)
// accents are dropped and other characters outside ASCII become "?"; else they stay as they are.
QString commentText(const QString& text, bool ascii = true);

// Every character of a text outside ASCII as \uXXXX escapes of its UTF-16 code units, as Java reads
// them before anything else, in any encoding; for a text without control characters (commentText's),
// which an escape would put back.
QString unicodeEscaped(const QString& text);

// A number as program text: the shortest text that reads back as the same double, "." as decimal
// point; nothing for an infinity or NaN, which no language writes as a literal alike.
std::optional<QString> programNumber(double value);

}  // namespace codeview
