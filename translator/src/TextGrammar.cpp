/*
 * Reads a text grammar by splitting the whole text into words and checking each group of three.
 */
#include "TextGrammar.h"

#include "platform/TextFile.h"

#include <QRegularExpression>

namespace Pelgrane {

namespace {

std::optional<int32_t> wholeNumber(const QString& text)
{
    // Text that is not a number, or is too large for 32 bits, gives nullopt.
    bool ok = false;
    const int32_t number = text.toInt(&ok);
    return ok ? std::optional<int32_t>(number) : std::nullopt;
}

}  // namespace

std::optional<std::vector<TextGrammarRecord>> readTextGrammar(const QString& path)
{
    const std::optional<QString> text = platform::readTextFile(path);
    if (!text)
        return std::nullopt;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text->split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const std::optional<int32_t> count = wholeNumber(words.front());
    // Two records need at least 7 words, the count included. This test keeps the indexing below
    // within the list; words after the last record are ignored.
    if (!count || *count < 0 || *count > MaxTextGrammarRecords || words.size() < 1 + 3 * qsizetype{*count})
        return std::nullopt;

    std::vector<TextGrammarRecord> records;
    records.reserve(static_cast<size_t>(*count));
    for (qsizetype r = 0; r < *count; ++r) {
        const QString& symbol = words[1 + 3 * r];
        const std::optional<int32_t> kind = wholeNumber(words[2 + 3 * r]);
        const QString& word = words[3 + 3 * r];
        // The size counts UTF-16 units, so a character that needs a surrogate pair is refused. Any
        // whole number passes as the kind.
        if (symbol.size() != 1 || !kind || word.size() > MaxTextGrammarWord)
            return std::nullopt;
        records.push_back(TextGrammarRecord{symbol.front(), *kind, word});
    }
    return records;
}

}  // namespace Pelgrane
