#pragma once

#include "platform/Database.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace platform {

// Answers questions about one run file's parameters and function set, for the engines and the
// translator. Open first; every later answer comes from that file, read through a read-only
// connection. Every failure, a key the file lacks included, throws RunReaderError or DatabaseError.
class RunSettingsReader {
public:
    void Open(const QString& runPath);
    // Reads through `db`, an open read-only connection to the run file that outlives the reader.
    void Open(Database& db);

    // Reads every setting of the open file in one query; the answers of GetLong, GetDouble and
    // GetString then come from what was read (a key not among them, or every key when the table
    // cannot be read whole, is still looked up in the file). For a reader that asks many settings
    // of a file that does not change while it asks.
    void ReadAllSettings();

    // A Boolean setting (stored as the text "True" or "False") reads as the number 1 or 0.

    // The run parameter section#key (namespace and element) converted to the type asked for.
    int32_t GetLong(const QString& section, const QString& key);
    double GetDouble(const QString& section, const QString& key);
    QString GetString(const QString& section, const QString& key);

    // The function-set XML: root "FunctionSet" with "Dynamic" and "Static", one "item" per row,
    // attributes in the order of FunctionSetAttributes, the definition as text.
    QString GetFunctionSetXml();
    // The user functions alone: a root "Static" whose children are the Static items.
    QString GetUdfXml();

private:
    Database& database();
    QVariant value(const QString& section, const QString& key);

    // The settings read by ReadAllSettings by section and key: valtype and the three value columns
    // of the first row of each.
    QHash<std::pair<QString, QString>, QVariantList> all_;
    std::optional<Database> own_;   // opened by Open(path)
    Database* borrowed_ = nullptr;  // given to Open(db)
};

}  // namespace platform
