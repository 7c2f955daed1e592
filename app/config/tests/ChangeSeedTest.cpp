// The Change Seed dialogs on clones of small runs with a model: testing, OK and Cancel, neutral
// genes, and the constants of the variant for random constants.
#include "config/frmChangeSeed.h"

#include "dataview/WdGrid.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/SettingsKeys.h"

#include "shelltest/ScopedLocale.h"
#include "shelltest/ShellTestContext.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include <grid/FlexGridView.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using shell::MsgAnswer;

namespace {

// A plain seed of pGenes genes of head pHead (tail pHead + 1) joined by "+": x + y, then x - x.
QString plainSeed(int pGenes, int pHead)
{
    // A gene of head h has h + (h + 1) positions, so head 6 gives 13. All start as d0; the loop
    // then changes the first and third.
    QStringList gene(QStringList(2 * pHead + 1, QStringLiteral("d0")));
    QStringList lines;
    for (int g = 0; g < pGenes; ++g) {
        // The list is reused from gene to gene, so both positions are set each time. The first
        // gene reads "+.d0.d1", x + y; later ones read "-.d0.d0", which is 0 and leaves the sum as
        // it is.
        gene[0] = g == 0 ? QStringLiteral("+") : QStringLiteral("-");
        gene[2] = g == 0 ? QStringLiteral("d1") : QStringLiteral("d0");
        if (g > 0)
            lines << QStringLiteral("+");
        lines << gene.join(u'.');
    }
    return lines.join(u'\n');
}

// x + y in the first gene; the two others add x - x.
const QString kSumSeed =
    QStringLiteral("+.d0.d1.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0\n+\n-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0\n+\n"
                   "-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0");

class ChangeSeedTest : public ::testing::Test {
protected:
    // A small run with a model of three genes (all x; with constants, every Dc position the
    // gene's first constant and the constants 1, 2, 3 in each gene), saved whole; the clone is
    // made from it as the window makes it.
    void makeRuns(bool pConstants, char pLinking = '+')
    {
        original = testruns::createSmallRun(dir.filePath("seed.dov"), {.constants = pConstants});
        // The linking function is stored as its character code, so '*' is written as 42. It is set
        // before the clone is made, which therefore carries it.
        if (pLinking != '+')
            shell::SetParameter("set_gen#LinkingFunction", QString::number(int(pLinking)), *original);
        // With constants a gene has 7 more positions after its 13 of head and tail. Code -1 is d0
        // and -50000 the gene's first constant, so three genes give 39 codes without constants and
        // 60 with them.
        const int geneLength = pConstants ? 20 : 13;
        std::vector<int32_t> codes;
        std::vector<double> constants;
        for (int gene = 0; gene < 3; ++gene) {
            for (int position = 0; position < geneLength; ++position)
                codes.push_back(position < 13 ? -1 : -50000);
            if (pConstants)
                constants.insert(constants.end(), {1.0, 2.0, 3.0});
        }
        const std::shared_ptr<Model> model = makeModel(original, codes, constants);
        model->SetId(1);
        original->RunModels()->Add(model);
        original->RunModels()->SetModelCurrent(1);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(original->Save(original->Path(), pwAll));
        clone = std::dynamic_pointer_cast<::Run>(original->Clone());
        ASSERT_TRUE(clone);
    }

    // Needs makeRuns first, since the dialog is initialised with the clone. Either variant is held
    // through the frmChangeSeed pointer, and opening again destroys the dialog before it.
    void open(bool pConstants)
    {
        if (pConstants)
            dialog = std::make_unique<config::frmChangeSeedRand>(shell.context());
        else
            dialog = std::make_unique<config::frmChangeSeed>(shell.context());
        dialog->Init(clone);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // The keys of editConstant go to the application's focus widget, which exists only while a
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <class T>
    T* control(const char* pName) const
    {
        // Finds by object name and type and gives null when nothing matches; the helpers below use
        // the result unchecked.
        return dialog->findChild<T*>(pName);
    }

    void type(const QString& pSeed) const { control<QPlainTextEdit>("txtModel")->setPlainText(pSeed); }
    void click(const char* pButton) const { QTest::mouseClick(control<QPushButton>(pButton), Qt::LeftButton); }
    QString error() const { return control<QLabel>("lblError")->text(); }
    QColor errorColour() const { return control<QLabel>("lblError")->palette().color(QPalette::WindowText); }
    // Looked up on each call, so a check made after a click reads the model that is current then.
    Model& seed() const { return *clone->RunModels()->CurrentModel(); }

    // Types pText into the constant of grid row pRow and commits it with Return.
    void editConstant(int pRow, const QString& pText) const
    {
        auto* grid = control<WdGrid>("flxConstants");
        // Row 0 holds the headings, so row 1 is c0, row 2 is c1; the values stand in column 1.
        grid->SetRow(pRow);
        grid->SetCol(1);
        grid->grid()->setFocus();
        // The focus widget is asked for again at each key, in case the grid passes the focus to an
        // editor once typing starts.
        for (const QChar c : pText)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Members are destroyed in reverse order: the dialog goes before the runs it works on, and the
    // shell context it was built with goes last.
    shelltest::ShellTestContext shell;
    QTemporaryDir dir;
    std::shared_ptr<::Run> original;
    std::shared_ptr<::Run> clone;
    std::unique_ptr<config::frmChangeSeed> dialog;
};

}  // namespace

TEST_F(ChangeSeedTest, ATestedSeedIsShownAsTheModelRendersIt)
{
    makeRuns(false);
    open(false);
    EXPECT_EQ(dialog->windowTitle(), "Change Seed");
    EXPECT_EQ(control<QLabel>("lblGenes")->text(), "3");
    EXPECT_EQ(control<QLabel>("lblHead")->text(), "6");
    EXPECT_EQ(control<QLabel>("lblLinkingFunction")->text(), "+");

    // The extra line feed at the end must not count as another gene or link.
    type(kSumSeed + "\n");
    click("cmdTest");
    EXPECT_EQ(error(), "Seed is correct. Fitness: 1000");
    EXPECT_EQ(errorColour(), QColor(0, 0, 0));
    // The model renders CR LF line ends while the dialog gives bare line feeds, so they are evened
    // out before comparing.
    EXPECT_EQ(dialog->ChangedModel(), seed().ToKarva(BreakGenes).replace("\r\n", "\n"));
    EXPECT_EQ(dialog->ChangedModel().split('\n', Qt::SkipEmptyParts).size(), 5);  // three genes, two links
    EXPECT_EQ(codesOf(seed())[2], -2);                                            // d1
    EXPECT_TRUE(control<QPushButton>("cmdTest")->isEnabled());
    // Testing a seed, even a correct one, does not count as accepting it.
    EXPECT_FALSE(dialog->OkPressed());
}

TEST_F(ChangeSeedTest, OkTakesOnlyAValidSeed)
{
    makeRuns(false);
    open(false);
    // Three positions where a gene of head 6 needs thirteen.
    type("+.d0.d9");
    // The answer is queued before the click, because the message comes up while the click is still
    // being handled.
    shell.prompter().answer(MsgAnswer::OK);
    click("OKButton");
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Invalid seed."});
    EXPECT_EQ(shell.prompter().prompts()[0].message.icon, shell::MsgIcon::Exclamation);
    EXPECT_EQ(error(), "Seed is invalid.");
    EXPECT_EQ(errorColour(), QColor(255, 0, 0));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->OkPressed());

    type(kSumSeed);
    // OK is pressed without Test, so it has to check the seed itself.
    click("OKButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->OkPressed());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// A seed of other genes replaces the whole history: with other models in it and warnings on, OK
// asks first, and No keeps the dialog open on the seed typed.
TEST_F(ChangeSeedTest, OkWithOtherGenesAsksWhenOtherModelsWouldGo)
{
    const QString question =
        QStringLiteral("If you change the Number of Genes all the\r\nModels in the Run History will "
                       "be invalidated.\r\n\r\nAre you sure you want to proceed?");
    // The question is due only when three things meet: more than one model, a gene count other
    // than the run's 3, and warnings on. The last three rows each take one of them away. A row
    // without an answer expects no message at all.
    const struct {
        int models;
        int genes;
        const char* warnings;
        std::optional<MsgAnswer> answer;
        bool closes;
    } cases[] = {
        {2, 2, "1", MsgAnswer::No, false}, {2, 2, "1", MsgAnswer::Yes, true}, {2, 2, "0", std::nullopt, true},
        {2, 3, "1", std::nullopt, true},   {1, 2, "1", std::nullopt, true},
    };
    makeRuns(false);
    const std::shared_ptr<Model> other = makeModel(original, codesOf(*original->RunModels()->CurrentModel()));
    other->SetId(2);
    original->RunModels()->Add(other);
    original->RunModels()->SetModelCurrent(1);
    ASSERT_TRUE(original->Save(original->Path(), pwAll));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.models << " models, " << c.genes << " genes, warnings " << c.warnings);
        // Each case gets a fresh clone, because the seed of the case before has changed the last
        // one.
        clone = std::dynamic_pointer_cast<::Run>(original->Clone());
        if (c.models == 1)
            clone->RunModels()->Remove(2);
        ASSERT_EQ(clone->RunModels()->count(), c.models);
        shell.context().settings().write(shell::settings::Warnings, QString::fromLatin1(c.warnings));
        // Drops the prompts of earlier cases, so the messages compared below belong to this one.
        shell.prompter().clearPrompts();
        open(false);
        type(plainSeed(c.genes, 6));
        if (c.answer)
            shell.prompter().answer(*c.answer);
        click("OKButton");
        EXPECT_EQ(shell.prompter().messages(), c.answer ? QStringList{question} : QStringList{});
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(dialog->OkPressed(), c.closes);
        // Holds after No as well: the clone's model already has the typed seed's two genes while
        // the dialog stays open.
        EXPECT_EQ(seed().Genes(), c.genes);
        // The dialog goes before the next round replaces the clone it was opened on.
        dialog.reset();
    }
}

TEST_F(ChangeSeedTest, CancelAndClosingLeaveOkPressedFalse)
{
    makeRuns(false);
    open(false);
    click("CancelButton");
    EXPECT_FALSE(dialog->OkPressed());
    EXPECT_FALSE(dialog->isVisible());
    open(false);
    // Closing the window must have the same outcome as the Cancel button.
    dialog->close();
    EXPECT_FALSE(dialog->OkPressed());
}

TEST_F(ChangeSeedTest, ASeedWhoseScriptRunsOnIsRefusedWithTheScriptStopText)
{
    makeRuns(false);
    // Makes the fitness function a script that never ends, with a time-out of 100 ms. The values
    // go into the clone before the dialog opens on it.
    putValue(*clone, "set_ff", "ErrorType", 13, 2);
    putValue(*clone, "set_ff", "CustomFitnessFunction", "while (true) {}", 8);
    putValue(*clone, "set_ff", "CFFTimeout", 100.0, 5);
    open(false);
    type(kSumSeed);
    click("cmdTest");
    // The seed itself is well formed; it is refused because its fitness cannot be computed.
    EXPECT_EQ(error(), "A script ran past its time-out or out of stack or memory.");
    EXPECT_EQ(errorColour(), QColor(255, 0, 0));
}

TEST_F(ChangeSeedTest, AddNeutralGeneNeedsTheOperatorAndAViableSeed)
{
    makeRuns(false, '*');
    // Under multiplication a gene is neutral when it gives 1, as a quotient of equal values does.
    // With "/" gone from the function set the dialog has to refuse.
    clone->FunctionSet()->DeleteFunction(clone->FunctionSet()->GetIndex("/"));
    open(false);
    shell.prompter().answer(MsgAnswer::OK);
    click("cmdAddGene");
    EXPECT_EQ(shell.prompter().messages(),
              QStringList{"Unable to create a neutral gene. Please add the\r\ndivision operator to the function set."});
    EXPECT_EQ(shell.prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
    EXPECT_EQ(seed().Genes(), 3);
}

TEST_F(ChangeSeedTest, ANeutralGeneJoinsAViableSeed)
{
    makeRuns(false);
    // Starts the ceiling at 1, below the run's three genes, so that the last check shows it being
    // raised.
    putValue(*clone, "set_gen", "ACIMaxComplexity", 1, 3);
    open(false);
    // Too short to be a gene, so the button reports an error and the model keeps its three genes.
    type("+.d0");
    click("cmdAddGene");
    EXPECT_EQ(error(), "Create a viable seed before adding a neutral gene.");
    EXPECT_EQ(errorColour(), QColor(255, 0, 0));
    EXPECT_EQ(seed().Genes(), 3);

    type(kSumSeed);
    // Test is not clicked first: the button checks the typed seed itself, then adds the fourth
    // gene.
    click("cmdAddGene");
    EXPECT_EQ(seed().Genes(), 4);
    EXPECT_EQ(control<QLabel>("lblGenes")->text(), "4");
    // The complexity ceiling is kept at least at the run's gene count.
    EXPECT_EQ(shell::GetParameter("set_gen#ACIMaxComplexity", *clone).toInt(),
              shell::GetParameter("set_gen#Genes", *clone).toInt());
}

TEST_F(ChangeSeedTest, AddNeutralGeneStopsBelowTheLimits)
{
    makeRuns(false);
    open(false);
    // The button's state tells whether one more gene would fit. The first two rows meet the limit
    // of 64 genes with few positions; the last two stay well below 64 genes and meet the limit on
    // positions, which lies between 2009 and 2058.
    const struct {
        int genes;
        int head;
        bool enabled;
    } cases[] = {
        {63, 6, true},    // 64 genes of 13: 832 positions
        {64, 6, false},   // the settings allow no 65th gene
        {40, 24, true},   // 41 genes of 49: 2009 positions
        {41, 24, false},  // 42 genes of 49: 2058 positions
    };
    for (const auto& c : cases) {
        // The run's gene count and head are set to match the seed before it is typed and tested.
        shell::SetParameter("set_gen#Genes", c.genes, *clone);
        shell::SetParameter("set_gen#Head", c.head, *clone);
        type(plainSeed(c.genes, c.head));
        click("cmdTest");
        EXPECT_TRUE(error().startsWith("Seed is correct.")) << error().toStdString();
        EXPECT_EQ(seed().Genes(), c.genes);
        EXPECT_EQ(control<QPushButton>("cmdAddGene")->isEnabled(), c.enabled) << c.genes << " genes, head " << c.head;
    }
}

TEST_F(ChangeSeedTest, TheConstantsOfTheChosenGeneAreEditedInTheModel)
{
    makeRuns(true);
    open(true);
    EXPECT_EQ(dialog->objectName(), "frmChangeSeedRand");
    EXPECT_EQ(control<QLabel>("lblContsPerGene")->text(), "3");
    auto* genes = control<QComboBox>("cmbGene");
    ASSERT_EQ(genes->count(), 3);
    EXPECT_EQ(genes->itemText(0), "Gene 1");
    EXPECT_EQ(genes->itemData(0).toInt(), 0);
    auto* grid = control<WdGrid>("flxConstants");
    // One heading row and three constants; the name and the value make the two columns.
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->cols(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 0), "c0");
    EXPECT_EQ(grid->TextMatrix(1, 1), "1");
    EXPECT_EQ(grid->TextMatrix(3, 0), "c2");
    EXPECT_EQ(grid->TextMatrix(3, 1), "3");

    // Written straight into the model's second gene, so the grid can show 7.25 only by reading the
    // model again.
    seed().SetRandomConstantValue(1, -50001, 7.25);
    genes->setCurrentIndex(1);
    // Changing the index in code is not a user's choice, so the handler is called directly.
    dialog->cmbGene_Click();
    EXPECT_EQ(grid->TextMatrix(2, 1), QLocale().toString(7.25));

    editConstant(1, "-4");
    // The committed value is in the clone's model at once, without OK. Row 1 of the second gene is
    // its constant -50000.
    EXPECT_EQ(seed().GetRandomConstantValue(1, -50000), -4.0);

    click("CancelButton");
    // The edits went to the clone, so the original still has the 1 and 2 that makeRuns gave each
    // gene.
    EXPECT_EQ(original->RunModels()->CurrentModel()->GetRandomConstantValue(1, -50000), 1.0);
    EXPECT_EQ(original->RunModels()->CurrentModel()->GetRandomConstantValue(1, -50001), 2.0);
}

TEST_F(ChangeSeedTest, ConstantsAreTypedWithTheUsersDecimalSeparator)
{
    makeRuns(true);
    const ScopedLocale comma(commaLocale());
    // The Qt locale and the separator held by the shell context are separate settings; both are
    // switched before the dialog opens.
    shell.context().setDecimalSeparator(",");
    open(true);
    editConstant(2, "0,5");
    EXPECT_EQ(control<WdGrid>("flxConstants")->TextMatrix(2, 1), "0,5");
    // Row 2 is the constant -50001 of the first gene, the one chosen on opening. The comma must
    // reach the model as 0.5, not as 0 or 5.
    EXPECT_EQ(seed().GetRandomConstantValue(0, -50001), 0.5);
}

TEST_F(ChangeSeedTest, Screenshots)
{
    QDir().mkpath(SCREENSHOT_DIR);
    for (const bool constants : {false, true}) {
        makeRuns(constants);
        open(constants);
        // Lets the pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(QString(SCREENSHOT_DIR "/%1.png").arg(dialog->objectName())));
        // Torn down in order: the dialog, the clone, then the original, disposed of before its
        // file is removed. The next round creates a run under the same file name.
        dialog.reset();
        clone.reset();
        original->Dispose(true);
        original.reset();
        QFile::remove(dir.filePath("seed.dov"));
    }
}
