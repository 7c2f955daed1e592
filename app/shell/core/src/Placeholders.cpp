/*
 * Replaces registered placeholders in a template in a single pass from left to right. Inserted
 * text is not searched again, so a replacement may contain a placeholder without being expanded.
 */
#include "shell/core/Placeholders.h"

#include <QHash>

namespace shell {

void Placeholders::Set(const QString& pPlaceholder, const QString& pText)
{
    // The first registration of a placeholder wins. An empty one is ignored, since FillIn takes
    // the first character of each entry.
    if (!pPlaceholder.isEmpty() && !Has(pPlaceholder))
        entries_.emplace_back(pPlaceholder, pText);
}

bool Placeholders::Has(const QString& pPlaceholder) const
{
    for (const auto& entry : entries_) {
        if (entry.first == pPlaceholder)
            return true;
    }
    return false;
}

QString Placeholders::FillIn(const QString& pTemplate) const
{
    // The entries that may stand at a position, by their first character, in registration order.
    QHash<QChar, std::vector<const std::pair<QString, QString>*>> byFirst;
    for (const auto& entry : entries_)
        byFirst[entry.first.front()].push_back(&entry);

    QString page;
    page.reserve(pTemplate.size());
    const QStringView text(pTemplate);
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto candidates = byFirst.constFind(text[i]);
        const std::pair<QString, QString>* match = nullptr;
        if (candidates != byFirst.cend()) {
            // Registration order decides, not length: if "@a" was registered before "@ab", the
            // text "@ab" matches "@a" and keeps its "b".
            for (const auto* entry : *candidates) {
                if (text.sliced(i).startsWith(entry->first)) {
                    match = entry;
                    break;
                }
            }
        }
        if (match == nullptr) {
            ++i;
            continue;
        }
        page += text.sliced(copied, i - copied);
        page += match->second;
        i += match->first.size();
        copied = i;
    }
    page += text.sliced(copied);
    return page;
}

}  // namespace shell
