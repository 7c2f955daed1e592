/*
 * Gives tests of the scoring forms a run to score with, input files and ways to examine the
 * output. The constructor creates the run in the test's temporary directory and initialises a new
 * model in it from modelCodes. Output is compared byte for byte through read, or as parsed numbers
 * and labels through readBack and readBackLabels, which share the check and parse in readBackSet.
 */
#include "ScoringFixture.h"

#include "datasets/IDataSet3.h"
#include "datasets/InMemorySet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "testruns/SmallRun.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest/QTest>

ScoringTest::ScoringTest()
{
    run = testruns::createSmallRun(dir.filePath(QStringLiteral("run.dov")));
    run->RunModels()->CreateModel(run)->Init1(run, modelCodes());
}

std::vector<std::int32_t> ScoringTest::modelCodes()
{
    constexpr std::int32_t Plus = 0, Minus = 1, y = -2;
    const std::int32_t x = -1;
    std::vector<std::int32_t> codes;
    // Each gene is 13 codes long, 3 given and 10 of x, for a head of 6 and a tail of 7.
    const auto gene = [&codes, x](std::int32_t root, std::int32_t first, std::int32_t second) {
        codes.push_back(root);
        codes.push_back(first);
        codes.push_back(second);
        codes.insert(codes.end(), 10, x);  // rest of the head and the tail
    };
    // For the row (1, 2) the genes give 3, 2 and 0, in sum 5. The second gene's root is a
    // terminal, so its other codes do not count.
    gene(Plus, x, y);   // x + y
    gene(y, x, x);      // y
    gene(Minus, x, x);  // 0
    return codes;
}

void ScoringTest::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    // A failure here leaves only this function; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ScoringTest::read(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void ScoringTest::onEachShownRow(QWidget& form, std::function<void(const QString&)> pAction)
{
    // The connection lasts as long as the text box, so whatever pAction captures must too.
    QObject::connect(&control<QLineEdit>(form, "txtResults", 1), &QLineEdit::textChanged,
                     [action = std::move(pAction)](const QString& text) {
                         // The box emptied at a run's start shows no row.
                         if (text.isEmpty())
                             return;
                         QTest::qSleep(60);
                         action(text);
                     });
}

std::shared_ptr<IDataSet3> ScoringTest::readBackSet(const QString& name, SeparatorEnum separator, bool labels) const
{
    auto memory = std::make_shared<InMemorySet>();
    IDataSet3& set = *memory;
    QString message;
    // The checker works on a copy, so Parse gets the caller's separator.
    SeparatorEnum checked = separator;
    if (!set.IsValidDataSet(path(name), labels, checked, message)) {
        ADD_FAILURE() << name.toStdString() << ": " << message.toStdString();
        return nullptr;
    }
    set.Parse(path(name), separator, labels, dsTrainingSet);
    return memory;
}

std::vector<std::vector<double>> ScoringTest::readBack(const QString& name, SeparatorEnum separator, bool labels) const
{
    const std::shared_ptr<IDataSet3> set = readBackSet(name, separator, labels);
    if (!set)
        return {};
    std::vector<std::vector<double>> rows(static_cast<size_t>(set->Rows()));
    for (std::int32_t r = 0; r < set->Rows(); ++r)
        for (std::int32_t c = 0; c < set->Columns(); ++c)
            rows[static_cast<size_t>(r)].push_back(set->GetItem(c, r));
    return rows;
}

QStringList ScoringTest::readBackLabels(const QString& name, SeparatorEnum separator) const
{
    const std::shared_ptr<IDataSet3> set = readBackSet(name, separator, true);
    QStringList labels;
    // Without a set the loop never starts and the list stays empty.
    for (std::int32_t c = 0; set && c < set->Columns(); ++c)
        labels << set->GetLabel(c);
    return labels;
}
