#pragma once

#include <QSet>
#include <QString>

#include <memory>

struct sqlite3;

namespace platform {

// What the statements of a read-only connection may do: read the ordinary tables and views of the
// file (virtual tables excluded) and call plain functions of a short list; nothing else. The
// connection's database library asks through its authorizer while it prepares each statement.
class ReadRules {
public:
    // Learns the file's tables from its schema and installs the rules on `db`.
    static std::unique_ptr<ReadRules> install(sqlite3* db);

    bool mayRead(const char* database, const char* table) const;
    static bool mayCall(const char* function);

private:
    QSet<QString> readable_;  // lower-case names
};

// Tight lengths and depths for a connection that runs outside SQL text.
void limitOutsideText(sqlite3* db);

}  // namespace platform
