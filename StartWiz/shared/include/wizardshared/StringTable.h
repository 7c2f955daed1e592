#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace wizardshared {

// A wizard library's string table: captions by number. Read from the text of the library's
// resource file: one entry a line, the number, a TAB and the text; "\n" in a text stands for a
// line break (CR LF); empty lines and lines starting with "#" are skipped.
class StringTable {
public:
    explicit StringTable(QStringView pSource);

    // The text of entry pId; nullopt when the table has none.
    std::optional<QString> text(int pId) const;

private:
    QHash<int, QString> entries_;
};

}  // namespace wizardshared
