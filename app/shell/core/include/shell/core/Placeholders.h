#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace shell {

// The placeholders of a page template and the texts that take their places, filled in one pass
// over the template: at each position the first placeholder registered that stands there wins,
// every occurrence is replaced (compared case-sensitively), and inserted text is never scanned
// again, so a value that happens to hold a placeholder stays as it is.
class Placeholders {
public:
    // pText takes the place of pPlaceholder, unless an earlier call registered that placeholder.
    void Set(const QString& pPlaceholder, const QString& pText);
    bool Has(const QString& pPlaceholder) const;

    QString FillIn(const QString& pTemplate) const;

private:
    std::vector<std::pair<QString, QString>> entries_;
};

}  // namespace shell
