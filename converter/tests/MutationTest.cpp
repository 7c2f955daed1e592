// Old run files of both versions damaged at random: each converts or fails with a numbered error,
// never crashes or hangs; the old file stays as it was, no temporary file is left behind, and a
// failed conversion leaves the run as it was and writes nothing to its file. SOLVENAR_MUTANTS sets
// the number of files of each version (default 2000).
#include "ConversionFixture.h"

#include "converter/V2Adapter.h"

#include "objectmodel/Models.h"

#include "platform/Database.h"
#include "utilities/NumberedError.h"

#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

namespace {

int mutantCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("SOLVENAR_MUTANTS", &ok);
    return ok && count > 0 ? count : 2000;
}

// Changes a file the way damage and careless editing do: cuts, dropped, repeated or swapped lines,
// flipped bytes, numbers made huge or made letters.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    QByteArray mutate(QByteArray bytes)
    {
        const int changes = pick(1, 3);
        for (int i = 0; i < changes && !bytes.isEmpty(); ++i)
            bytes = mutateOnce(bytes);
        return bytes;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    QByteArray mutateOnce(const QByteArray& bytes)
    {
        QList<QByteArray> lines = bytes.split('\n');
        const auto line = [&] { return pick(0, static_cast<int>(lines.size()) - 1); };
        switch (pick(0, 6)) {
        case 0:
            return bytes.left(pick(0, static_cast<int>(bytes.size())));
        case 1:
            lines.removeAt(line());
            break;
        case 2: {
            const int at = line();
            lines.insert(at, lines[at]);
            break;
        }
        case 3:
            lines.swapItemsAt(line(), line());
            break;
        case 4: {
            QByteArray flipped = bytes;
            flipped[pick(0, static_cast<int>(flipped.size()) - 1)] = static_cast<char>(pick(0, 255));
            return flipped;
        }
        default:
            return changedNumber(bytes);
        }
        return lines.join('\n');
    }

    QByteArray changedNumber(const QByteArray& bytes)
    {
        static const QRegularExpression number(QStringLiteral("-?[0-9]+([.,][0-9]+)?"));
        static const char* const replacements[] = {"99999999999", "1e400", "2147483648", "-1", "0", "abc", ""};
        const QString text = QString::fromLatin1(bytes);
        QList<QRegularExpressionMatch> matches;
        for (auto it = number.globalMatch(text); it.hasNext();)
            matches.append(it.next());
        if (matches.isEmpty())
            return bytes;
        const QRegularExpressionMatch& chosen = matches[pick(0, static_cast<int>(matches.size()) - 1)];
        QByteArray changed = bytes;
        return changed.replace(chosen.capturedStart(), chosen.capturedLength(), replacements[pick(0, 6)]);
    }

    std::mt19937 random_;
};

class MutationTest : public ConversionFixture {
protected:
    // Converts `count` mutants of the reference file into one run.
    void convertMutants(const QByteArray& reference, std::uint32_t seed)
    {
        const QString path = folder.path(QStringLiteral("mutant.dov"));
        // Thousands of conversions: the test's run file need not reach the disk at every commit.
        run->Connection()->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        run->Connection()->execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));

        Mutator mutator(seed);
        V2Adapter adapter;
        const int count = mutantCount();
        int converted = 0;
        std::optional<ConversionState> before;
        for (int i = 0; i < count; ++i) {
            const QByteArray mutant = mutator.mutate(reference);
            folder.write(QStringLiteral("mutant.dov"), mutant);
            if (before)
                before->oldFile = fingerprint(mutant);
            else
                before = stateOf(*run, path, Tables::Writes);

            bool failed = false;
            try {
                adapter.Convert(path, run);
            } catch (const NumberedError&) {
                failed = true;
            } catch (...) {
                ADD_FAILURE() << "mutant " << i << " raised something other than a numbered error";
                failed = true;
            }
            const ConversionState after = stateOf(*run, path, Tables::Writes);
            ASSERT_EQ(after.oldFile, before->oldFile) << "mutant " << i;
            ASSERT_EQ(after.temporaryFiles, before->temporaryFiles) << "mutant " << i;
            if (failed) {
                ASSERT_TRUE(after == *before) << "mutant " << i << ":\n" << mutant.constData();
                continue;
            }
            // The next mutant converts into the same run, its history empty again.
            ++converted;
            run->RunModels()->Clear();
            before.reset();
        }
        // The loop tries both roads.
        EXPECT_GT(converted, count / 10);
        EXPECT_GT(count - converted, count / 10);
    }
};

TEST_F(MutationTest, DamagedVersion2FilesConvertOrFailCleanly)
{
    oldruns::OldRun description;
    description.functionSet = QStringLiteral("+*+-<>");
    convertMutants(oldruns::writeVersion2(description), 20240611);
}

TEST_F(MutationTest, DamagedVersion1FilesConvertOrFailCleanly)
{
    convertMutants(oldruns::writeVersion1(oldruns::OldRunV1{}), 19990512);
}

}  // namespace
