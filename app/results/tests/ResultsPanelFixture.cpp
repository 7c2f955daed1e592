/*
 * Builds small runs with known models and finds the panel's widgets and the test files. The panel
 * is constructed once per test on the fixture's shell context and host, and makeRun supplies the
 * run that a test then binds with Init. The lookup helpers read the panel as it stands at the
 * call, so they show a run's results only after that binding.
 */
#include "ResultsPanelFixture.h"

#include "grid/FlexGridView.h"

#include "filetest/FileSizeLimit.h"

#include <QFile>

ResultsPanelTest::ResultsPanelTest()
{
    panel = std::make_unique<ctlResults>(shell.context(), host);
    panel->resize(1000, 640);
}

// Members are destroyed in reverse order of declaration, so the panel goes before the host and the
// shell context it was built on.
ResultsPanelTest::~ResultsPanelTest() = default;

std::vector<std::int32_t> ResultsPanelTest::modelCodes(std::int32_t pRootFunction)
{
    constexpr std::int32_t y = -2;
    constexpr std::int32_t Subtraction = 1;
    std::vector<std::int32_t> codes;
    const auto gene = [&codes](std::int32_t root, std::int32_t second) {
        constexpr std::int32_t x = -1;
        codes.push_back(root);
        codes.push_back(x);
        codes.push_back(second);
        // Each gene is 13 codes, 3 chosen and 10 of filler, so three genes give 39. A gene of x -
        // x adds 0 to the sum.
        codes.insert(codes.end(), 10, x);  // rest of the head and the tail
    };
    gene(pRootFunction, y);
    gene(Subtraction, -1);
    gene(Subtraction, -1);
    return codes;
}

std::shared_ptr<::Run> ResultsPanelTest::makeRun(const testruns::SmallRunOptions& pOptions, std::int32_t pRootFunction)
{
    // The counter keeps the paths apart, run1.dov, then run2.dov, so that one test can hold
    // several runs.
    const std::shared_ptr<::Run> run =
        testruns::createSmallRun(dir.filePath(QStringLiteral("run%1.dov").arg(++runs_)), pOptions);
    const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
    model->Init1(run, modelCodes(pRootFunction));
    // 123, 0.5 and 456 differ from what evaluating the default model gives (1000, 1, 1000), so a
    // test can tell kept figures from new ones.
    model->SetTrainingFitness(123);
    model->SetTrainingRSquare(0.5);
    model->SetTrainingFitnessMax(456);
    return run;
}

std::shared_ptr<Model> ResultsPanelTest::currentModel(const ::Run& pRun)
{
    return pRun.RunModels()->CurrentModel();
}

QLabel& ResultsPanelTest::stat(int pIndex) const
{
    for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("lblStats")))
        if (label->property("Index").toInt() == pIndex)
            return *label;
    // The failure is not fatal, so a shared blank label keeps the reference valid while the test
    // runs on.
    ADD_FAILURE() << "no lblStats " << pIndex;
    static QLabel none;
    return none;
}

QRadioButton& ResultsPanelTest::option(const char* pName, int pIndex) const
{
    for (QRadioButton* button : panel->findChildren<QRadioButton*>(QLatin1String(pName)))
        if (button->property("Index").toInt() == pIndex)
            return *button;
    ADD_FAILURE() << "no " << pName << " " << pIndex;
    static QRadioButton none;
    return none;
}

QString ResultsPanelTest::cell(int pRow, int pCol) const
{
    return control<FlexGridView>("dgData").TextMatrix(pRow, pCol);
}

std::string ResultsPanelTest::reported() const
{
    QStringList lines;
    for (const shelltest::ErrorReport& report : const_cast<shelltest::ShellTestContext&>(shell).errors().reports)
        lines << QStringLiteral("%1 %2: %3").arg(report.number).arg(report.source, report.description);
    return lines.join(u'\n').toStdString();
}

QString ResultsPanelTest::fileWith(const QString& pName, const QByteArray& pBytes) const
{
    const QString path = dir.filePath(pName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(pBytes);
    return path;
}

QByteArray ResultsPanelTest::bytesOf(const QString& pPath)
{
    QFile file(pPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ResultsPanelTest::expectKeptAndTold(const QString& pFull, const QString& pReadOnly, const QByteArray& pOld,
                                         const QStringList& pBefore)
{
    EXPECT_EQ(bytesOf(pFull), pOld);
    EXPECT_EQ(bytesOf(pReadOnly), pOld);
    EXPECT_EQ(filetest::namesIn(dir.path()), pBefore);
    const std::vector<shelltest::ErrorReport>& reports = shell.errors().reports;
    // Fatal, because the lines below index both reports.
    ASSERT_EQ(reports.size(), 2u) << reported();
    EXPECT_EQ(reports[0].description, "File too large: " + pFull);
    EXPECT_EQ(reports[1].description, pReadOnly + " is read-only: you may not change it.");
}
