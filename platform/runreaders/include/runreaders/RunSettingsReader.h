#pragma once

#include "platform/Database.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// Answers questions about one run file's parameters and function set, for the engines and the
// translator. Open first; every later answer comes from that file, read through a read-only
// connection. Every failure, a key the file lacks included, throws RunReaderError or DatabaseError.
class RunSettingsReader {
public:
    void Open(const QString& runPath);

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

    std::optional<Database> db_;
};

}  // namespace platform
