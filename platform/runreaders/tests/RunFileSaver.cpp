// runfile_saver <run file>: saves the run file again and again, each save one transaction that
// rewrites the Filler table (400 rows of 2,000 bytes, each holding the save's number) and the
// parameter run#Save, until it is killed. Tests kill it at random points.
#include "platform/Database.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    try {
        platform::Database db = platform::Database::openRunFile(QString::fromLocal8Bit(argv[1]));
        for (int save = 1;; ++save) {
            platform::Transaction transaction(db);
            db.execute("UPDATE RunParameters SET intvalue = ? WHERE namespace = 'run' AND element = 'Save'", {save});
            db.execute("DELETE FROM Filler");
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 400) "
                       "INSERT INTO Filler SELECT ?, randomblob(2000) FROM n",
                       {save});
            transaction.commit();
            if (save == 1) {
                std::printf("saving\n");
                std::fflush(stdout);
            }
        }
    } catch (const platform::DatabaseError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
