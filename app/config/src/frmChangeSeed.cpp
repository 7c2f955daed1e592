/*
 * Lets the user edit the current model of a run as Karva text, test it, and extend it by neutral
 * genes; a second form of the dialog also edits the random constants of each gene. Init must come
 * first: it binds the run, notes the number of genes and shows the seed. Typed text reaches the
 * model only when it is parsed, which Test, OK and the adding of a gene all do, and after success
 * the text is written anew from the model. A constant goes straight into the model as soon as its
 * cell is committed. OkPressed_ tells the caller how the dialog was closed.
 */
#include "config/frmChangeSeed.h"

#include "dataview/WdGrid.h"

#include "shell/Hourglass.h"
#include "shell/ProgramHelp.h"

#include "shell/core/Confirmations.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"
#include "utilities/SettingsStore.h"

#include "utilities/PassOver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace config {

namespace {

// A seed may hold at most this many genes, as the settings and the engine allow.
constexpr int kMaxGenes = 64;
// The code of the first random constant of a gene; the next ones count down.
constexpr int kFirstConstantCode = -50000;

// The grid's columns: the constant's name, fixed, and its value.
constexpr int kNameWidth = 500;
constexpr int kValueWidth = 2180;
constexpr short kCentred = 4;
constexpr int kIntegerColumn = 4;
constexpr int kRealColumn = 3;

// The locale whose decimal separator is the one the shell reads numbers with.
QLocale numberLocaleOf(const QString& pSeparator)
{
    const QLocale user;
    // The user's own locale is kept where its decimal point already fits, and also when no
    // separator is given.
    if (pSeparator.isEmpty() || user.decimalPoint() == pSeparator)
        return user;
    // Only the separator decides the choice: with "," on a system that writes ".", the German
    // locale is taken, and a different separator that does not fit leads to US English.
    return pSeparator == QLatin1String(",") ? QLocale(QLocale::German, QLocale::Germany)
                                            : QLocale(QLocale::English, QLocale::UnitedStates);
}

QLabel* caption(const char* pText)
{
    return new QLabel(QLatin1String(pText));
}

QLabel* value(const char* pName)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(pName));
    // Keeps a text with characters such as "<" from being taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(40);
    return label;
}

QPushButton* button(const char* pName, const char* pText)
{
    auto* result = new QPushButton(QLatin1String(pText));
    result->setObjectName(QLatin1String(pName));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    result->setAutoDefault(false);
    return result;
}

}  // namespace

frmChangeSeed::frmChangeSeed(shell::ShellContext& pContext, QWidget* pParent) : frmChangeSeed(pContext, false, pParent)
{
}

// number_ is built from numberLocale_, so the class must declare numberLocale_ first; members are
// initialised in the order of declaration, not of this list. name_ also goes into the source of
// reported errors, which keeps the two forms of the dialog apart.
frmChangeSeed::frmChangeSeed(shell::ShellContext& pContext, bool pRandomConstants, QWidget* pParent)
    : QDialog(pParent),
      context_(pContext),
      randomConstants_(pRandomConstants),
      name_(pRandomConstants ? QStringLiteral("frmChangeSeedRand") : QStringLiteral("frmChangeSeed")),
      numberLocale_(numberLocaleOf(pContext.decimalSeparator())),
      number_(numberLocale_)
{
    setObjectName(name_);
    setWindowTitle(QStringLiteral("Change Seed"));
    build();
}

frmChangeSeed::~frmChangeSeed() = default;

// Creates the widgets without a parent; the layouts hand them to the dialog once the outer layout
// is installed on it. The constants' label, gene list and grid exist only in the form with random
// constants, so code shared by both forms has to test for them.
void frmChangeSeed::build()
{
    lblGenes_ = value("lblGenes");
    lblHead_ = value("lblHead");
    lblLinkingFunction_ = value("lblLinkingFunction");
    auto* facts = new QHBoxLayout;
    const auto addFact = [facts](const char* text, QLabel* label) {
        facts->addWidget(caption(text));
        facts->addWidget(label);
        facts->addSpacing(12);
    };
    addFact("Genes:", lblGenes_);
    addFact("Head:", lblHead_);
    addFact("Linking Function:", lblLinkingFunction_);
    if (randomConstants_) {
        lblContsPerGene_ = value("lblContsPerGene");
        addFact("Constants per Gene:", lblContsPerGene_);
    }
    facts->addStretch();

    txtModel_ = new QPlainTextEdit;
    txtModel_->setObjectName(QStringLiteral("txtModel"));
    txtModel_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtModel_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key moves on to the next control instead of putting a tab character into the seed.
    txtModel_->setTabChangesFocus(true);
    lblError_ = new QLabel;
    lblError_->setObjectName(QStringLiteral("lblError"));
    lblError_->setTextFormat(Qt::PlainText);
    lblError_->setWordWrap(true);

    cmdAddGene_ = button("cmdAddGene", "&Add Neutral Gene");
    cmdTest_ = button("cmdTest", "&Test");
    OKButton_ = button("OKButton", "&OK");
    CancelButton_ = button("CancelButton", "&Cancel");
    cmdHelp_ = button("cmdHelp", "&Help");
    connect(cmdAddGene_, &QPushButton::clicked, this, &frmChangeSeed::cmdAddGene_Click);
    connect(cmdTest_, &QPushButton::clicked, this, &frmChangeSeed::cmdTest_Click);
    connect(OKButton_, &QPushButton::clicked, this, &frmChangeSeed::OKButton_Click);
    connect(CancelButton_, &QPushButton::clicked, this, &frmChangeSeed::CancelButton_Click);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmChangeSeed::cmdHelp_Click);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAddGene_, cmdTest_, OKButton_, CancelButton_, cmdHelp_})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(facts);
    left->addWidget(txtModel_, 1);
    left->addWidget(lblError_);
    if (randomConstants_) {
        auto* frame = new QGroupBox(QStringLiteral(" Numerical Constants "));
        frame->setObjectName(QStringLiteral("fraConstants"));
        cmbGene_ = new QComboBox;
        cmbGene_->setObjectName(QStringLiteral("cmbGene"));
        flxConstants_ = new WdGrid;
        flxConstants_->setObjectName(QStringLiteral("flxConstants"));
        flxConstants_->SetNumberLocale(numberLocale_);
        auto* geneLabel = caption("Gene:");
        geneLabel->setBuddy(cmbGene_);
        auto* constants = new QGridLayout(frame);
        constants->addWidget(geneLabel, 0, 0);
        constants->addWidget(cmbGene_, 0, 1);
        constants->addWidget(flxConstants_, 1, 0, 1, 3);
        constants->setColumnStretch(2, 1);
        // Fires only when the user picks an item, not when code changes the index. ShowSeed can
        // therefore refill the list without side effects, but must call cmbGene_Click itself.
        connect(cmbGene_, &QComboBox::activated, this, &frmChangeSeed::cmbGene_Click);
        connect(flxConstants_, &WdGrid::CommittedValue, this, &frmChangeSeed::flxConstants_CommittedValue);
        left->addWidget(frame, 1);
    }

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(randomConstants_ ? QSize(640, 520) : QSize(600, 340));
}

// Builds the source name for error reports from the dialog's name and the handler's; for Init in
// the constants form it ends in "frmChangeSeedRand_Init".
QString frmChangeSeed::source(const char* pHandler) const
{
    return QStringLiteral("DOVRegressionTool_") + name_ + u'_' + QLatin1String(pHandler);
}

// Looks the current model up at each call instead of keeping it, so the dialog follows the run if
// another model becomes current. A missing run, list or model raises error 91.
Model& frmChangeSeed::seed() const
{
    const std::shared_ptr<Models> models = run_ ? run_->RunModels() : nullptr;
    const std::shared_ptr<Model> current = models ? models->CurrentModel() : nullptr;
    if (!current)
        throw NumberedError(91, name_, QStringLiteral("Object variable or With block variable not set"));
    return *current;
}

QString frmChangeSeed::ChangedModel() const
{
    return txtModel_->toPlainText();
}

void frmChangeSeed::Init(std::shared_ptr<Run>& pRun)
{
    shell::runReported(context_.errObj(), source("Init"), shell::OnFailure::Raise, [&] {
        run_ = pRun;
        // Must be read before the seed can be edited, since OKButton_Click compares against it to
        // see whether the number of genes has changed.
        genesAtStart_ = seed().Genes();
        ShowSeed();
    });
}

// ---- showing the seed ----

void frmChangeSeed::ShowSeed()
{
    Model& model = seed();
    lblGenes_->setText(QString::number(model.Genes()));
    lblHead_->setText(QString::number(model.Head()));
    lblLinkingFunction_->setText(model.LinkingFunction());
    if (randomConstants_)
        lblContsPerGene_->setText(QString::number(model.RandomConstantsPerGene()));
    txtModel_->setPlainText(model.ToKarva(BreakGenes));
    if (randomConstants_) {
        flxConstants_->SetCols(2);
        flxConstants_->SetFixedCols(1);
        flxConstants_->SetColWidth(0, kNameWidth);
        flxConstants_->SetColWidth(1, kValueWidth);
        flxConstants_->SetColAlignment(0, kCentred);
        flxConstants_->SetColumnType(0, kIntegerColumn);
        flxConstants_->SetColumnType(1, kRealColumn);
        cmbGene_->clear();
        // The caption counts from 1 and the item's data from 0: "Gene 1" carries 0, the number the
        // model's constants are asked for with.
        for (int gene = 1; gene <= model.Genes(); ++gene)
            cmbGene_->addItem(QStringLiteral("Gene ") + QString::number(gene), gene - 1);
        cmbGene_->setCurrentIndex(0);
        cmbGene_Click();
    }
    UpdateAddGeneButton();
}

void frmChangeSeed::UpdateAddGeneButton()
{
    bool enabled = false;
    try {
        const Model& model = seed();
        const int genes = model.Genes();
        // Asks whether one more gene would still fit. With 63 genes a 64th is allowed if the
        // longer chromosome stays below the limit; with 64 the button is off whatever the length.
        enabled = genes < kMaxGenes && shell::ChromosomeLength(genes + 1, model.Head(), run_->FunctionSet()->MaxArity(),
                                                               run_->Algorithm()) < shell::ChromosomeLimit;
    } catch (...) {
        // Without a usable run or model there is nothing to extend, and the failure must not
        // escape to EnableControls.
        enabled = false;
    }
    cmdAddGene_->setEnabled(enabled);
}

void frmChangeSeed::FillConstantsGrid(int pGene)
{
    const Model& model = seed();
    const int perGene = model.RandomConstantsPerGene();
    // One row more than there are constants, because row 0 is the heading. Row 3, for example,
    // shows c2, whose code is -50002.
    flxConstants_->SetRows(perGene + 1);
    for (int row = 1; row <= perGene; ++row) {
        flxConstants_->SetTextMatrix(row, 0, QStringLiteral("c") + QString::number(row - 1));
        flxConstants_->SetTextMatrix(
            row, 1, number_.write(model.GetRandomConstantValue(pGene, kFirstConstantCode - (row - 1))));
    }
}

void frmChangeSeed::cmbGene_Click()
{
    if (cmbGene_ == nullptr || cmbGene_->currentIndex() < 0)
        return;
    FillConstantsGrid(cmbGene_->currentData().toInt());
}

// Stores the constant at once, using the same row-to-code rule as FillConstantsGrid: row 1 is code
// -50000. Text that is no number leaves the model's value unchanged.
void frmChangeSeed::flxConstants_CommittedValue(QString& pNewValue, int /*pCol*/, int pRow)
{
    const std::optional<double> typed = number_.read(pNewValue);
    if (!typed || cmbGene_->currentIndex() < 0)
        return;
    seed().SetRandomConstantValue(cmbGene_->currentData().toInt(), kFirstConstantCode - (pRow - 1), *typed);
}

// ---- testing ----

void frmChangeSeed::showOutcome(const QString& pText, bool pError)
{
    QPalette colours = lblError_->palette();
    colours.setColor(QPalette::WindowText, pError ? QColor(255, 0, 0) : QColor(0, 0, 0));
    lblError_->setPalette(colours);
    lblError_->setText(pText);
}

// Reads the typed text into the current model itself, so after success seed() already holds the
// edited genes. On failure pError carries the message for the user.
bool frmChangeSeed::parseSeed(QString& pError, double& pFitness)
{
    Model& model = seed();
    return randomConstants_ ? model.FromStringRand(ChangedModel(), pError, pFitness)
                            : model.FromString(ChangedModel(), pError, pFitness);
}

// Lets no exception out: a parse error and a thrown one both end as red text in lblError_ and the
// result false. OKButton_Click relies on this to tell a usable seed from a bad one.
bool frmChangeSeed::TestSeed()
{
    try {
        showOutcome(QString(), false);
        QString error;
        double fitness = 0;
        if (!parseSeed(error, fitness)) {
            showOutcome(error, true);
            return false;
        }
        showOutcome(QStringLiteral("Seed is correct. Fitness: ") + LocaleNumber().write(fitness), false);
        ShowSeed();
        return true;
    } catch (...) {
        showOutcome(shell::currentError().description(), true);
        return false;
    }
}

void frmChangeSeed::setControlsEnabled(bool pEnabled)
{
    // The last two are null in the plain dialog, hence the test in the loop.
    for (QWidget* control : std::initializer_list<QWidget*>{txtModel_, cmdAddGene_, cmdTest_, OKButton_, CancelButton_,
                                                            cmdHelp_, cmbGene_, flxConstants_})
        if (control != nullptr)
            control->setEnabled(pEnabled);
    // Lets the new state be painted before the caller starts work that blocks the event loop.
    QCoreApplication::processEvents();
}

void frmChangeSeed::DisableControls()
{
    setControlsEnabled(false);
}

void frmChangeSeed::EnableControls()
{
    setControlsEnabled(true);
    // Has to follow the general enabling, which also switches the Add button on when no further
    // gene would fit.
    UpdateAddGeneButton();
}

void frmChangeSeed::cmdTest_Click()
{
    shell::Hourglass hourglass;
    shell::runReported(context_.errObj(), source("cmdTest_Click"), shell::OnFailure::Clear, [&] {
        DisableControls();
        TestSeed();
    });
    // Stands outside the reported block so that the controls come back after a failed test too.
    EnableControls();
}

void frmChangeSeed::OKButton_Click()
{
    shell::Hourglass hourglass;
    shell::runReported(context_.errObj(), source("OKButton_Click"), shell::OnFailure::Clear, [&] {
        DisableControls();
        if (TestSeed()) {
            // A seed of other genes replaces the whole history: the user agrees first, or goes on
            // editing.
            if (seed().Genes() != genesAtStart_ && run_->RunModels()->count() > 1 &&
                !shell::ConfirmModelInvalidation(context_, QStringLiteral("the Number of Genes"))) {
                hourglass.Default();
                // Leaves only the lambda, so EnableControls below still runs and the dialog stays
                // open.
                return;
            }
            OkPressed_ = true;
            hide();
            QDialog::accept();
        } else {
            hourglass.Default();
            shell::MsgBox(context_.prompter(), QStringLiteral("Invalid seed."), shell::MsgButtons::OK,
                          shell::MsgIcon::Exclamation, QString::fromLatin1(ApplicationTitle));
        }
    });
    EnableControls();
}

void frmChangeSeed::CancelButton_Click()
{
    OkPressed_ = false;
    // Calls the base class on purpose: this class's own reject() leads back here, and calling it
    // would recurse without end.
    QDialog::reject();
}

void frmChangeSeed::reject()
{
    // Escape and the title bar's close leave OkPressed False.
    CancelButton_Click();
}

void frmChangeSeed::cmdHelp_Click()
{
    shell::ShowProgramHelp(context_.prompter(), this, QStringLiteral("default.htm"));
}

// A neutral gene must not change the model's result: it has to be worth 0 under + or -, which x -
// x yields, and 1 under * or /, which x / x yields. The function set therefore needs the matching
// operator, and without it the request is refused before a control is disabled. Other linking
// functions are not checked.
void frmChangeSeed::cmdAddGene_Click()
{
    shell::Hourglass hourglass;
    const auto add = [&] {
        const QString linking = seed().LinkingFunction();
        const auto refuse = [&](const char* operatorName) {
            hourglass.Default();
            shell::MsgBox(context_.prompter(),
                          QStringLiteral("Unable to create a neutral gene. Please add the\r\n") +
                              QLatin1String(operatorName) + QStringLiteral(" operator to the function set."),
                          shell::MsgButtons::OK, shell::MsgIcon::Information, QString::fromLatin1(ApplicationTitle));
        };
        const std::shared_ptr<FunctionSet> functions = run_->FunctionSet();
        if ((linking == QLatin1String("+") || linking == QLatin1String("-")) &&
            !functions->ExistsSymbol(QStringLiteral("-"))) {
            refuse("subtraction");
            return;
        }
        if ((linking == QLatin1String("*") || linking == QLatin1String("/")) &&
            !functions->ExistsSymbol(QStringLiteral("/"))) {
            refuse("division");
            return;
        }
        DisableControls();
        QString error;
        double fitness = 0;
        // The text is parsed first so that the gene is added to what the user sees, not to an
        // older state of the model.
        if (parseSeed(error, fitness)) {
            seed().AddNeutralGene();
            // The run's maximum complexity must not fall below the new number of genes, so it is
            // adjusted straight after the gene is added.
            shell::KeepMaxComplexityAboveGenes(*run_);
            ShowSeed();
        } else {
            showOutcome(QStringLiteral("Create a viable seed before adding a neutral gene."), true);
        }
    };
    if (randomConstants_) {
        shell::runReported(context_.errObj(), source("cmdAddGene_Click"), shell::OnFailure::Clear, add);
    } else {
        passOver("adding a gene in the plain dialog: its design drops the failure", [&] { add(); });
    }
    // Runs after a refusal and after a failure as well, and works out again whether yet another
    // gene would fit.
    EnableControls();
}

// Differs from the base only in the flag it passes, which brings in the constants and the parsing
// through FromStringRand.
frmChangeSeedRand::frmChangeSeedRand(shell::ShellContext& pContext, QWidget* pParent)
    : frmChangeSeed(pContext, true, pParent)
{
}

}  // namespace config
