#pragma once

#include "LanguageRules.h"

#include <QSet>
#include <QString>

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
    // A new name for an outside text (a label): its letters and digits, other characters as "_",
    // letters with accents without them, and "v" before one that would not begin with a letter.
    QString name(const QString& text);

private:
    QString key(const QString& name) const;
    bool free(const QString& name) const;

    const LanguageRules& rules_;
    QSet<QString> taken_;
};

// The letters, digits and "_" of a text as ProgramNames writes them, without the prefix and the
// length bound: runs of other characters become one "_", none at either end.
QString identifierBody(const QString& text);

// Outside text for a line comment: without line ends and other control characters, backslashes
// (which continue a line in some languages) and trailing blanks and "_"; accents dropped, other
// characters outside ASCII as "?"; runs of "?" as one (so that no trigraph forms).
QString commentText(const QString& text);

// A number as program text: the shortest text that reads back as the same double, "." as decimal
// point; nothing for an infinity or NaN, which no language writes as a literal alike.
std::optional<QString> programNumber(double value);

}  // namespace codeview
