// The help page of the fitness functions as a new user meets it: the Settings panel's Help opens
// it in the main window's help window, and each example of a custom fitness function that it
// gives, pasted into the box, compiles and scores a model on the page's own samples to the figure
// the page states.
#include "ProgramWindowFixture.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "runsources/RunFromSources.h"

#include "objectmodel/Run.h"
#include "platform/ProgramFolder.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const QString kPage = QStringLiteral("fitness.htm");

// An example of the page: the body it shows and what it says of it, in the page's words: the
// threshold (empty where it names none), the targets, and each model's outputs with the fitness
// the function returns for them.
struct PageExample {
    QString body;
    QString threshold;
    QString targets;
    std::vector<std::pair<QString, QString>> models;
};

QString pageText()
{
    QFile file(QDir(platform::programFile(QStringLiteral("help"))).filePath(kPage));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the help page of the fitness functions is missing");
    return QString::fromUtf8(file.readAll());
}

QString plainText(QString pHtml)
{
    return pHtml.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// The examples of the page: each <pre class="example"> and the marked figures after it, up to the
// next example.
std::vector<PageExample> pageExamples()
{
    const QString page = pageText();
    const QRegularExpression example(QStringLiteral("<pre class=\"example\">(.*?)</pre>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression figure(QStringLiteral("<span class=\"(\\w+)\">(.*?)</span>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    std::vector<QRegularExpressionMatch> found;
    for (QRegularExpressionMatchIterator it = example.globalMatch(page); it.hasNext();)
        found.push_back(it.next());
    std::vector<PageExample> examples;
    for (std::size_t e = 0; e < found.size(); ++e) {
        PageExample shown{plainText(found[e].captured(1)), {}, {}, {}};
        const qsizetype from = found[e].capturedEnd();
        const qsizetype to = e + 1 < found.size() ? found[e + 1].capturedStart() : page.size();
        for (QRegularExpressionMatchIterator it = figure.globalMatch(page.mid(from, to - from)); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString kind = match.captured(1);
            const QString value = match.captured(2).simplified();
            if (kind == u"threshold")
                shown.threshold = value;
            else if (kind == u"targets")
                shown.targets = value;
            else if (kind == u"outputs")
                shown.models.push_back({value, {}});
            else if (kind == u"fitness" && !shown.models.empty())
                shown.models.back().second = value;
        }
        examples.push_back(shown);
    }
    return examples;
}

// The numbers of a list such as "1, 2, 3".
QStringList numbersOf(const QString& pList)
{
    QStringList numbers = pList.split(u',', Qt::SkipEmptyParts);
    for (QString& number : numbers)
        number = number.trimmed();
    return numbers;
}

// Three genes of head 6 linked by +: the first is the input, the others x - x.
std::vector<std::int32_t> inputAlone()
{
    constexpr std::int32_t Minus = 1, X = -1;
    std::vector<std::int32_t> codes;
    for (const std::int32_t first : {X, Minus, Minus}) {
        codes.push_back(first);
        codes.insert(codes.end(), 12, X);
    }
    return codes;
}

class FitnessHelpTest : public ProgramWindowTest {
protected:
    // A run whose training samples hold the outputs as the input x and the targets, a classification
    // run when the example names a threshold, scored by "Custom"; its one model gives x.
    QString exampleRun(const PageExample& pExample, const QString& pOutputs)
    {
        const QString path = dir.filePath(QStringLiteral("example%1.dov").arg(++runs_));
        const bool classification = !pExample.threshold.isEmpty();
        const std::shared_ptr<::Run> run = runsources::createRunFile(
            path, runsources::readSource(testruns::testDataFile("parameters.xml")),
            runsources::readSource(testruns::testDataFile("functions.xml")), [&](::Run& adjusted) {
                putValue(adjusted, "set_gen", "ProblemCategory",
                         static_cast<int>(classification ? Classification : FunctionFinding), vbInteger);
                putValue(adjusted, "set_ff", "ErrorType", static_cast<int>(Custom), vbInteger);
                putValue(adjusted, "set_ff", "CustomFitnessFunction", QStringLiteral("return 10;"), vbString);
                if (classification)
                    putValue(adjusted, "set_ff", "Threshold", pExample.threshold.toDouble(), vbDouble);
            });
        const QStringList outputs = numbersOf(pOutputs);
        const QStringList targets = numbersOf(pExample.targets);
        EXPECT_EQ(outputs.size(), targets.size());
        QByteArray samples = "x target\n";
        for (qsizetype i = 0; i < std::min(outputs.size(), targets.size()); ++i)
            samples += outputs[i].toLatin1() + ' ' + targets[i].toLatin1() + '\n';
        runsources::addDataSet(*run, dsTrainingSet, writeFile(QStringLiteral("samples%1.txt").arg(runs_), samples));
        const std::shared_ptr<Model> model = makeModel(run, inputAlone());
        model->SetId(1);
        model->SetTrainingFitness(10);
        model->SetTrainingFitnessMax(1000);
        run->RunModels()->Add(model);
        run->RunModels()->SetModelCurrent(1);
        runsources::saveWhole(*run);
        run->Dispose(true);
        return path;
    }

    void showFitnessTab()
    {
        click(nodeOf(QStringLiteral("SETTINGS")));
        control<QTabWidget>("sstSettings").setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    // The current model's training fitness as the History shows it.
    QString shownFitness()
    {
        click(nodeOf(QStringLiteral("HISTORY")));
        return control<QTreeWidget>("lstModels").topLevelItem(0)->text(2);
    }

    int runs_ = 0;
};

}  // namespace

TEST_F(FitnessHelpTest, TheSettingsPanelsHelpOpensTheFitnessPageInTheProgramsHelpWindow)
{
    const QString path = dir.filePath(QStringLiteral("small.dov"));
    testruns::createSmallRun(path)->Dispose(true);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    showFitnessTab();
    QTest::mouseClick(&control<QPushButton>("cmdHelp"), Qt::LeftButton);
    const auto shownPage = [this] {
        const QList<QDialog*> helps = window->findChildren<QDialog*>(QStringLiteral("frmHelp"));
        EXPECT_EQ(helps.size(), 1);
        if (helps.isEmpty() || !helps[0]->isVisible())
            return QString();
        return helps[0]->findChild<QTextBrowser*>(QStringLiteral("brwHelp"))->source().fileName();
    };
    EXPECT_EQ(shownPage(), kPage);
    // Help > Contents shows its page in the same window.
    window->mnuHelpContents_Click();
    EXPECT_EQ(shownPage(), "default.htm");
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(FitnessHelpTest, EachExamplePastedIntoTheBoxScoresTheModelToThePagesFigure)
{
    const std::vector<PageExample> examples = pageExamples();
    ASSERT_EQ(examples.size(), 2u);
    for (const PageExample& example : examples) {
        ASSERT_FALSE(example.models.empty()) << example.body.toStdString();
        for (const auto& [outputs, fitness] : example.models) {
            SCOPED_TRACE(example.body.toStdString() + "\non the outputs " + outputs.toStdString());
            ASSERT_FALSE(fitness.isEmpty());
            window->OpenRunCommand(exampleRun(example, outputs));
            ASSERT_TRUE(window->currentRun());
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000));
            showFitnessTab();

            // Pasted over the box's text, tested, and the box left.
            auto& box = control<QPlainTextEdit>("txtCustomFitnessFunction");
            QGuiApplication::clipboard()->setText(example.body);
            QTest::mouseClick(box.viewport(), Qt::LeftButton);
            QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(box.toPlainText(), example.body);
            QTest::mouseClick(&control<QPushButton>("cmdTestFunction"), Qt::LeftButton);
            EXPECT_EQ(control<QPlainTextEdit>("txtErrors").toPlainText(), "Correct function.");
            QTest::mouseClick(&control<QLineEdit>("txtOpVals", 11), Qt::LeftButton);
            QCoreApplication::processEvents();

            EXPECT_EQ(shownFitness(), fitness);
            closeDroppingChanges();
        }
    }
}
