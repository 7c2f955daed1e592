// Edits that change what the models are scored with - the number of samples in use, the fitness
// function and each parameter it reads, the body of a user function - made in the program's own
// panels: no figure of the former basis stays in the History, its summary, the Results panel or
// the saved run, and an edit that scores nothing keeps every figure.
#include "ProgramWindowFixture.h"

#include "config/ctlFunctionList.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "runsources/RunFromSources.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"
#include "utilities/DictionaryRecords.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {

constexpr std::int32_t Plus = 0, Minus = 1, Times = 2, X = -1, Y = -2, Ddf = 1000;

// Three genes of head 6 linked by +: the three symbols in the first gene, x - x in the others.
std::vector<std::int32_t> chromosome(const std::array<std::int32_t, 3>& pFirstGene)
{
    std::vector<std::int32_t> codes;
    for (const std::array<std::int32_t, 3>& gene : {pFirstGene, std::array{Minus, X, X}, std::array{Minus, X, X}}) {
        codes.insert(codes.end(), gene.begin(), gene.end());
        codes.insert(codes.end(), 10, X);
    }
    return codes;
}

enum class RunKind {
    Plain,           // x + y, ten training and five testing samples, "Relative with SR"
    SixInUse,        // the same, six training samples in use
    Custom,          // the custom fitness function "return 10;"
    Classification,  // a 0/1 target, "Number of Hits" with the threshold 0.5
    WithFunction,    // DDF0(x0, x1) = x0 * x1, used by Models 1 and 3
    Series,          // a time series that tests four predictions
};

// What the History shows: each row's training fitness|R-square and testing fitness|R-square, and
// its summary (best fitness, best R-square and maximum fitness, training then testing).
struct HistoryView {
    std::vector<std::array<QString, 2>> rows;
    QStringList summary;
};

// The best of the figures as the History's summary names it: the largest of at least 0, among
// equal ones the later row; " --" for none.
QString bestOf(const std::vector<QString>& pFigures)
{
    std::optional<int> row;
    double value = 0;
    for (int r = 0; r < static_cast<int>(pFigures.size()); ++r) {
        bool number = false;
        const double figure = pFigures[static_cast<std::size_t>(r)].toDouble(&number);
        if (number && figure >= value) {
            value = figure;
            row = r;
        }
    }
    return row ? QStringLiteral(" Model %1: %2").arg(*row + 1).arg(pFigures[static_cast<std::size_t>(*row)])
               : QStringLiteral(" --");
}

class ScoringBasisTest : public ProgramWindowTest {
protected:
    // A run of three models, Model 1 current, whose stored figures are none the run scores them:
    // Model m has 300 m and 0.3 m on training, 150 m and 0.3 m on testing, Model 3 the best.
    QString makeRun(RunKind pKind)
    {
        const QString path = dir.filePath(QStringLiteral("run%1.dov").arg(++runs_));
        std::shared_ptr<::Run> run;
        std::array<std::vector<std::int32_t>, 3> models{chromosome({Plus, X, X}), chromosome({Plus, X, Y}),
                                                        chromosome({Times, X, Y})};
        if (pKind == RunKind::Classification) {
            run = classificationRun(path);
            models[0] = chromosome({Minus, X, Y});
        } else {
            run = testruns::createSmallRun(path, {.testingSet = true, .timeSeries = pKind == RunKind::Series});
        }
        if (pKind == RunKind::Custom) {
            putValue(*run, "set_ff", "ErrorType", static_cast<int>(Custom), vbInteger);
            putValue(*run, "set_ff", "CustomFitnessFunction", QStringLiteral("return 10;"), vbString);
        }
        if (pKind == RunKind::WithFunction) {
            FunctionItem ddf;
            ddf.Index = Ddf;
            ddf.Weight = 1;
            ddf.Arity = 2;
            ddf.ItemType = ftDDF;
            ddf.Checked = true;
            ddf.Editable = true;
            ddf.Name = ddf.Symbol = QStringLiteral("DDF0");
            ddf.Body = QStringLiteral("{ return x0 * x1; }");
            ddf.ParameterList = QStringLiteral("(x0,x1)");
            run->FunctionSet()->AddFunction(ddf, ftDDF);
            putValue(*run, "FF", "UseMathFunctions", 1, vbBoolean);
            models[0] = chromosome({Ddf, X, Y});
            models[2] = chromosome({Ddf, X, X});
        }
        if (pKind == RunKind::SixInUse)
            putValue(*run, "data", "train_Samples", 6, vbLong);
        for (int m = 1; m <= 3; ++m) {
            const std::shared_ptr<Model> model = makeModel(run, models[static_cast<std::size_t>(m - 1)]);
            model->SetId(m);
            model->SetTrainingFitness(300 * m);
            model->SetTrainingRSquare(0.3 * m);
            model->SetTrainingFitnessMax(pKind == RunKind::SixInUse ? 600 : 1000);
            model->SetTestingFitness(150 * m);
            model->SetTestingRSquare(0.3 * m);
            model->SetTestingFitnessMax(500);
            run->RunModels()->Add(model);
        }
        run->RunModels()->SetModelCurrent(1);
        EXPECT_TRUE(run->Save(path, pwAll));
        run->Dispose(true);
        return path;
    }

    // Ten training samples x = 1, ..., 10, y = (x - 1) / 2 with the target 1 where x - y is 3 or
    // more, else 0; five testing samples of target 1.
    std::shared_ptr<::Run> classificationRun(const QString& pPath)
    {
        std::shared_ptr<::Run> run = runsources::createRunFile(
            pPath, runsources::readSource(testruns::testDataFile("parameters.xml")),
            runsources::readSource(testruns::testDataFile("functions.xml")), [](::Run& adjusted) {
                putValue(adjusted, "set_gen", "ProblemCategory", static_cast<int>(Classification), vbInteger);
                putValue(adjusted, "set_ff", "ErrorType", static_cast<int>(NumberOfHits), vbInteger);
            });
        QByteArray training = "x y target\n";
        for (int x = 1; x <= 10; ++x) {
            const double y = (x - 1) / 2.0;
            training += QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' + (x - y >= 3 ? "1" : "0") + '\n';
        }
        runsources::addDataSet(*run, dsTrainingSet, writeFile(QStringLiteral("classes%1.txt").arg(runs_), training));
        runsources::addDataSet(*run, dsTestingSet,
                               writeFile(QStringLiteral("tested%1.txt").arg(runs_),
                                         "x y target\n11 5 1\n12 5.5 1\n13 6 1\n14 6.5 1\n15 7 1\n"));
        runsources::saveWhole(*run);
        return run;
    }

    // Types the text over the box's text and commits it with Enter, as the user does.
    static void enter(QLineEdit& pBox, const QString& pText)
    {
        pBox.setFocus();
        pBox.selectAll();
        QTest::keyClick(&pBox, Qt::Key_Delete);
        QTest::keyClicks(&pBox, pText);
        QTest::keyClick(&pBox, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    void onSettingsTab(int pTab)
    {
        click(nodeOf(QStringLiteral("SETTINGS")));
        control<QTabWidget>("sstSettings").setCurrentIndex(pTab);
    }

    HistoryView history()
    {
        click(nodeOf(QStringLiteral("HISTORY")));
        HistoryView view;
        const QTreeWidget& list = control<QTreeWidget>("lstModels");
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            const QTreeWidgetItem& row = *list.topLevelItem(r);
            view.rows.push_back({row.text(2) + "|" + row.text(4), row.text(3) + "|" + row.text(5)});
        }
        for (const char* name : {"lblFitness", "lblRsquare", "lblMaxFitness"})
            for (int index = 1; index <= 2; ++index)
                view.summary << control<QLabel>(name, index).text();
        return view;
    }

    // The Results panel on the set: the caption and the figure of the current model's fitness.
    QStringList results(DataSetEnum pSet)
    {
        click(nodeOf(QStringLiteral("RESULTS")));
        auto& option = control<QRadioButton>("optSet", pSet);
        if (!option.isChecked())
            QTest::mouseClick(&option, Qt::LeftButton);
        QCoreApplication::processEvents();
        return {control<QLabel>("lblStatsNames", 1).text(), control<QLabel>("lblStats", 1).text().trimmed()};
    }

    // The run's report as the main panel shows it, as plain text.
    QString report()
    {
        click(nodeOf(QStringLiteral("MAIN")));
        return shownPanel()->findChild<QTextBrowser*>()->toPlainText();
    }

    void reopen(const QString& pPath)
    {
        window->mnuFileSave_Click();
        window->close();
        makeWindow();
        window->OpenRunCommand(pPath);
        ASSERT_TRUE(window->currentRun());
    }

    int runs_ = 0;
};

// The DDF's row of the functions panel's list clicked, then Edit, and the script editor saved with
// the new body.
void editFunctionBody(config::ctlFunctionList& pList, shelltest::ScriptedPrompter& pPrompter, const QString& pBody)
{
    QTreeWidget& rows = *pList.InnerList();
    for (int r = 0; r < rows.topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = rows.topLevelItem(r);
        if (row->text(2) != u"DDF0")
            continue;
        rows.scrollToItem(row);
        QRect cell = rows.visualItemRect(row);
        cell.setLeft(rows.columnViewportPosition(1));
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, cell.center());
    }
    pPrompter.onModal([pBody](QDialog& pDialog) {
        pDialog.findChild<QPlainTextEdit*>(QStringLiteral("txtCode"))->setPlainText(pBody);
        for (QPushButton* button : pDialog.findChildren<QPushButton*>(QStringLiteral("cmdControl")))
            if (button->property("Index").toInt() == 0)
                button->click();
        return pDialog.result();
    });
    QTest::mouseClick(pList.findChild<QPushButton*>(QStringLiteral("mEditBt")), Qt::LeftButton);
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(ScoringBasisTest, EveryChangeOfWhatModelsAreScoredWithLeavesNoFigureOfTheFormerBasis)
{
    using Edit = std::function<void()>;
    struct Change {
        const char* name;
        RunKind run;
        Edit edit;
        // The sets whose figures the change leaves of the former basis; none for an edit that
        // scores nothing.
        std::vector<DataSetEnum> changed;
        // The maxima shown afterwards, training and testing.
        std::array<const char*, 2> maxima;
        // The current model's figures on the new basis where they are known ("" where only the
        // engine tells them), training and testing.
        std::array<const char*, 2> figures = {"", ""};
        // The models the change does not reach (counted from 1).
        std::vector<int> unreached = {};
    };
    const Edit trainingSamplesInDataPanel = [this] {
        click(nodeOf(QStringLiteral("DATA")));
        enter(control<QLineEdit>("txtSamples"), QStringLiteral("6"));
    };
    const Change changes[] = {
        {"training samples in the data panel",
         RunKind::Plain,
         trainingSamplesInDataPanel,
         {dsTrainingSet},
         {" 600", " 500"}},
        {"training samples in General Settings",
         RunKind::Plain,
         [this] {
             onSettingsTab(0);
             enter(control<QLineEdit>("txtOpVals", 10), QStringLiteral("6"));
         },
         {dsTrainingSet},
         {" 600", " 500"}},
        {"Reset in General Settings",
         RunKind::SixInUse,
         [this] {
             onSettingsTab(0);
             control<QPushButton>("cmdSamplesReset", 1).click();
         },
         {dsTrainingSet},
         {" 1000", " 500"}},
        {"Reset in the data panel",
         RunKind::SixInUse,
         [this] {
             click(nodeOf(QStringLiteral("DATA")));
             control<QPushButton>("cmdReset").click();
         },
         {dsTrainingSet},
         {" 1000", " 500"}},
        {"testing samples in the data panel",
         RunKind::Plain,
         [this] {
             click(nodeOf(QStringLiteral("DATA")));
             QTabBar& tabs = control<QTabBar>("tsData");
             QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
             enter(control<QLineEdit>("txtSamples"), QStringLiteral("3"));
         },
         {dsTestingSet},
         {" 1000", " 300"}},
        {"fitness function",
         RunKind::Plain,
         [this] {
             onSettingsTab(1);
             auto& list = control<QComboBox>("cmbErrorType");
             list.setCurrentIndex(list.findData(static_cast<int>(RMSE)));
         },
         {dsTrainingSet, dsTestingSet},
         {" 1000", " 1000"}},
        {"selection range",
         RunKind::Plain,
         [this] {
             onSettingsTab(1);
             enter(control<QLineEdit>("txtOpVals", 7), QStringLiteral("10"));
         },
         {dsTrainingSet, dsTestingSet},
         {" 100", " 50"}},
        {"precision",
         RunKind::Plain,
         [this] {
             onSettingsTab(1);
             enter(control<QLineEdit>("txtOpVals", 8), QStringLiteral("0.5"));
         },
         {dsTrainingSet, dsTestingSet},
         {" 1000", " 500"}},
        {"threshold of a classification run",
         RunKind::Classification,
         [this] {
             onSettingsTab(1);
             enter(control<QLineEdit>("txtOpVals", 9), QStringLiteral("3"));
         },
         {dsTrainingSet, dsTestingSet},
         {" 10", " 5"}},
        {"custom fitness function's text",
         RunKind::Custom,
         [this] {
             onSettingsTab(1);
             auto& body = control<QPlainTextEdit>("txtCustomFitnessFunction");
             body.setFocus();
             body.selectAll();
             QTest::keyClick(&body, Qt::Key_Delete);
             QTest::keyClicks(&body, QStringLiteral("return 123.5;"));
             // Typed, the text is the run's and no figure of the former one stays; the current
             // model is scored once the box is left.
             EXPECT_EQ(window->currentRun()->RunModels()->CurrentModel()->TrainingFitness(), shell::NoValue);
         },
         {dsTrainingSet, dsTestingSet},
         {" 1000", " 1000"},
         {"123.5", "123.5"}},
        {"custom fitness function's maximum, which only the maximum reads",
         RunKind::Custom,
         [this] {
             onSettingsTab(1);
             enter(control<QLineEdit>("txtOpVals", 11), QStringLiteral("2000"));
         },
         {},
         {" 2000", " 500"}},
        {"user function's body",
         RunKind::WithFunction,
         [this] {
             click(nodeOf(QStringLiteral("FUNCTIONSET")));
             editFunctionBody(control<config::ctlFunctionList>("ctlMathFuncs"), prompter(),
                              QStringLiteral("{ return x0 + x1; }"));
         },
         {dsTrainingSet, dsTestingSet},
         {" 1000", " 500"},
         {"1000", "500"},
         {2}},
        {"fitness function of a time series",
         RunKind::Series,
         [this] {
             onSettingsTab(1);
             auto& list = control<QComboBox>("cmbErrorType");
             list.setCurrentIndex(list.findData(static_cast<int>(MAE)));
         },
         {dsTrainingSet, dsTestingSet},
         {" 1000", " 1000"}},
        {"mutation rate, which scores nothing",
         RunKind::Plain,
         [this] {
             onSettingsTab(2);
             enter(control<QLineEdit>("txtGeneOps", 0), QStringLiteral("0.2"));
         },
         {},
         {" 1000", " 500"}},
        {"the number of samples in use typed again",
         RunKind::Plain,
         [this] {
             click(nodeOf(QStringLiteral("DATA")));
             enter(control<QLineEdit>("txtSamples"), QStringLiteral("10"));
         },
         {},
         {" 1000", " 500"}},
    };

    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const QString path = makeRun(c.run);
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
        const HistoryView before = history();
        ASSERT_EQ(before.rows.size(), 3u);

        c.edit();
        const HistoryView after = history();
        ASSERT_EQ(after.rows.size(), 3u);

        // Row by row: a model the change reached reads "--" on each set it changed, but the
        // current model, scored anew there; every other figure stays.
        HistoryView expected = before;
        for (const DataSetEnum set : c.changed) {
            const std::size_t s = set == dsTrainingSet ? 0 : 1;
            const QString current = after.rows[0][s];
            EXPECT_FALSE(current.startsWith("--")) << current.toStdString();
            EXPECT_NE(current, before.rows[0][s]);
            if (*c.figures[s] != '\0') {
                EXPECT_TRUE(current.startsWith(QLatin1String(c.figures[s]) + "|")) << current.toStdString();
            }
            expected.rows[0][s] = current;
            for (const int m : {2, 3})
                if (std::find(c.unreached.begin(), c.unreached.end(), m) == c.unreached.end())
                    expected.rows[static_cast<std::size_t>(m - 1)][s] = QStringLiteral("--|--");
            // The summary names the best of the figures left, under the new maximum.
            std::vector<QString> fitness, rSquare;
            for (const std::array<QString, 2>& row : expected.rows) {
                fitness.push_back(row[s].section(u'|', 0, 0));
                rSquare.push_back(row[s].section(u'|', 1, 1));
            }
            expected.summary[static_cast<int>(s)] = bestOf(fitness);
            expected.summary[2 + static_cast<int>(s)] = bestOf(rSquare);
        }
        expected.summary[4] = QLatin1String(c.maxima[0]);
        expected.summary[5] = QLatin1String(c.maxima[1]);
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_EQ(after.rows[r], expected.rows[r]) << "Model " << r + 1;
        EXPECT_EQ(after.summary, expected.summary);

        // Saved and opened again: the same.
        reopen(path);
        const HistoryView stored = history();
        EXPECT_EQ(stored.rows, after.rows);
        EXPECT_EQ(stored.summary, after.summary);

        // The Results panel scores the current model on the run as it stands, to the figure the
        // History holds.
        for (const DataSetEnum set : c.changed) {
            const std::size_t s = set == dsTrainingSet ? 0 : 1;
            if (c.run == RunKind::Series) {
                // A series has no Results panel; its predictions panel tests the predictions anew,
                // to the figures the History holds.
                if (set == dsTestingSet) {
                    click(nodeOf(QStringLiteral("PREDICTIONS")));
                    EXPECT_EQ(history().rows[0][s], after.rows[0][s]);
                }
                continue;
            }
            // "Best Fitness:" only while every model has a figure there and none is higher.
            const QString best = expected.summary[static_cast<int>(s)];
            const bool everyFigure =
                std::none_of(expected.rows.begin(), expected.rows.end(),
                             [&](const std::array<QString, 2>& row) { return row[s].startsWith("--"); });
            const QString figure = after.rows[0][s].section(u'|', 0, 0);
            EXPECT_EQ(results(set),
                      (QStringList{everyFigure && best.startsWith(" Model 1:") ? "Best Fitness:" : "Fitness:", figure}))
                << "set " << set;
        }
        for (const shelltest::ErrorReport& report : shell.errors().reports)
            ADD_FAILURE() << report.number << " " << report.source.toStdString() << " "
                          << report.description.toStdString();
        shell.errors().reports.clear();
        // The Results panel stored the figures it computed: they are not kept.
        if (window->currentRun()->IsDirty())
            prompter().answer(shell::MsgAnswer::No);
        window->close();
        makeWindow();
    }
}

// After a change of the basis the report shows what the History and the Run panel show of the
// current model, scored anew: its fitness, maximum and R-square, and "--" for the counts of an
// evaluation it has not had; also after the run is saved and opened again.
TEST_F(ScoringBasisTest, TheReportShowsTheFiguresOfTheModelScoredAnew)
{
    const struct {
        const char* name;
        RunKind run;
        std::function<void()> edit;
        std::vector<DataSetEnum> changed;
    } changes[] = {
        {"training samples",
         RunKind::Plain,
         [this] {
             click(nodeOf(QStringLiteral("DATA")));
             enter(control<QLineEdit>("txtSamples"), QStringLiteral("6"));
         },
         {dsTrainingSet}},
        {"threshold of a classification run",
         RunKind::Classification,
         [this] {
             onSettingsTab(1);
             enter(control<QLineEdit>("txtOpVals", 9), QStringLiteral("3"));
         },
         {dsTrainingSet, dsTestingSet}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const QString path = makeRun(c.run);
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
        c.edit();
        const HistoryView after = history();
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "edited" : "saved and opened again");
            const QString text = report();
            for (const DataSetEnum set : c.changed) {
                const bool training = set == dsTrainingSet;
                const std::size_t s = training ? 0 : 1;
                const QString block = text.section(training ? "Training Results of the Current Model"
                                                            : "Testing Results of the Current Model",
                                                   1)
                                          .section(training ? "Testing Results" : "Model History", 0, 0);
                const QString fitness = after.rows[0][s].section(u'|', 0, 0);
                const QString maximum = after.summary[4 + static_cast<int>(s)].trimmed();
                EXPECT_TRUE(block.contains(
                    QStringLiteral("Fitness:\n%1\nMaximum Fitness:\n%2\nR-square:\n").arg(fitness, maximum)))
                    << block.toStdString();
                EXPECT_FALSE(block.contains("R-square:\n--")) << block.toStdString();
                if (c.run == RunKind::Classification) {
                    EXPECT_TRUE(block.contains("Classification Accuracy:\n--")) << block.toStdString();
                    EXPECT_TRUE(block.contains("Actual 1\n--\n--")) << block.toStdString();
                }
                EXPECT_TRUE(block.contains(
                    "To see the values of all statistical functions, test the model in the Results panel."));
            }
            if (pass == 0)
                reopen(path);
        }
        EXPECT_TRUE(shell.errors().reports.empty());
        shell.errors().reports.clear();
        window->close();
        makeWindow();
    }
}

// A custom fitness function whose body does not compile, typed into its box: leaving the box tells
// the error and its line as the Test button does, the current model's figures read "--" (nothing
// could score them), and Evolve and Optimize stop at once with that error. A body that compiles
// again takes the text away and scores the model.
TEST_F(ScoringBasisTest, ACustomFitnessFunctionThatDoesNotCompileIsToldAndRunsNothing)
{
    const struct {
        const char* body;
        const char* line;
    } bodies[] = {
        {"return 1000 / (1 + ;", " at line 1: "},
        {"var a = 2;\nreturn a +;", " at line 2: "},
    };
    for (const auto& b : bodies) {
        SCOPED_TRACE(b.body);
        const QString path = makeRun(RunKind::Custom);
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000));
        onSettingsTab(1);
        auto& box = control<QPlainTextEdit>("txtCustomFitnessFunction");
        auto& errors = control<QPlainTextEdit>("txtErrors");
        const auto typeAndLeave = [&](const QString& pBody) {
            box.setFocus(Qt::MouseFocusReason);
            box.selectAll();
            QTest::keyClick(&box, Qt::Key_Delete);
            for (const QString& line : pBody.split(u'\n')) {
                if (!box.toPlainText().isEmpty())
                    QTest::keyClick(&box, Qt::Key_Return);
                QTest::keyClicks(&box, line);
            }
            QTest::mouseClick(&control<QLineEdit>("txtOpVals", 11), Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        typeAndLeave(QString::fromLatin1(b.body));
        ASSERT_FALSE(box.hasFocus());
        const QString told = errors.toPlainText();
        EXPECT_TRUE(told.startsWith("Error 1002") && told.contains(QLatin1String(b.line))) << told.toStdString();
        QTest::mouseClick(&control<QPushButton>("cmdTestFunction"), Qt::LeftButton);
        EXPECT_EQ(errors.toPlainText(), told);

        // Nothing could score the current model.
        const HistoryView history = this->history();
        EXPECT_EQ(history.rows[0], (std::array<QString, 2>{"--|--", "--|--"}));
        const QString shownReport = report();
        EXPECT_TRUE(shownReport.contains("Training Results of the Current Model\n\nFitness:\n--\nMaximum Fitness:"))
            << shownReport.toStdString();
        click(nodeOf(QStringLiteral("RUN")));
        EXPECT_EQ(control<QLabel>("lblTrainFitness").text().trimmed(), "--");
        control<QComboBox>("cmbStopCondition").setCurrentIndex(0);
        control<QLineEdit>("txtStopValue").setText(QStringLiteral("10"));

        // Evolve and Optimize stop at once, with the error.
        for (const int action : {0, 1}) {
            SCOPED_TRACE(action == 0 ? "Evolve" : "Optimize");
            prompter().clearPrompts();
            prompter().answer(shell::MsgAnswer::OK);
            for (QPushButton* button : shownPanel()->findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
                if (button->property("index").toInt() == action)
                    QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(prompter().messages(),
                      QStringList{QStringLiteral("Invalid Custom Fitness Function.\r\n\r\n") + told});
            EXPECT_EQ(control<QLabel>("lblActualGeneration").text(), "Generation:");
            EXPECT_EQ(window->currentRun()->RunModels()->count(), 3);
        }

        // Evaluated in the Results panel, the model has an R-square but no fitness.
        EXPECT_EQ(results(dsTrainingSet)[1], "--");
        const QString evaluated = this->history().rows[0][0];
        EXPECT_EQ(evaluated.section(u'|', 0, 0), "--");
        EXPECT_NE(evaluated.section(u'|', 1, 1), "--");

        // A body that compiles again: the text goes, and the model is scored.
        onSettingsTab(1);
        typeAndLeave(QStringLiteral("return 77;"));
        EXPECT_EQ(control<QPlainTextEdit>("txtErrors").toPlainText(), "");
        EXPECT_TRUE(this->history().rows[0][0].startsWith("77|"));

        closeDroppingChanges();
    }
}

// A custom fitness function that scores every model 0 leaves the engine no first population: after
// its 1000 tries the Run panel shows what it showed before Evolve, the note and the mark of the
// changed basis included.
TEST_F(ScoringBasisTest, AStartThatFailsLeavesTheRunPanelAndItsMarkAsTheyWere)
{
    const QString path = makeRun(RunKind::Custom);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    onSettingsTab(1);
    auto& box = control<QPlainTextEdit>("txtCustomFitnessFunction");
    box.setPlainText(QStringLiteral("return 0;"));
    click(nodeOf(QStringLiteral("RUN")));
    ASSERT_TRUE(shell::EvolutionBasisChanged(*window->currentRun()));
    control<QComboBox>("cmbStopCondition").setCurrentIndex(0);
    control<QLineEdit>("txtStopValue").setText(QStringLiteral("10"));
    const auto shown = [this] {
        QStringList texts;
        for (QLabel* label : shownPanel()->findChildren<QLabel*>())
            texts << label->objectName() + '=' + label->text() + (label->isHidden() ? " (hidden)" : "");
        return texts;
    };
    const QStringList before = shown();
    ASSERT_TRUE(before.join('\n').contains("changed after the last evolution")) << before.join('\n').toStdString();

    prompter().clearPrompts();
    prompter().answer(shell::MsgAnswer::OK);
    evolveButton(*shownPanel()).click();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages()[0].startsWith("It wasn't possible to start the run after 1000 tries"));
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(shell::EvolutionBasisChanged(*window->currentRun()));
    EXPECT_EQ(window->currentRun()->RunModels()->count(), 3);
    EXPECT_TRUE(shell.errors().reports.empty());
}
