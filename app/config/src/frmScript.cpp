// The script editor: its controls, the header and the arity box, the buttons and the output.
#include "config/frmScript.h"

#include "shell/NumberBox.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/InputFilters.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/LocaleNumber.h"

#include "utilities/Templates.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace config {

namespace {

const QString kScriptBoxTitle = QStringLiteral("Solvenar 3.0");

// Builds the name under which an error is reported, such as DOVRegressionTool_frmScript_Init for
// "Init". A new reported method passes its own name here.
QString Source(const char* pProcedure)
{
    return QStringLiteral("DOVRegressionTool_frmScript_") + QLatin1String(pProcedure);
}

// The parameter list of a function of that arity: "(x0,x1,...)", "()" for none.
QString ParameterList(std::int32_t pArity)
{
    // Arity 2 gives the names x0 and x1 and so "(x0,x1)". Zero or a negative arity skips the loop,
    // and joining the empty list leaves "()".
    QStringList names;
    for (std::int32_t i = 0; i < pArity; ++i)
        names << QStringLiteral("x%1").arg(i);
    return u'(' + names.join(u',') + u')';
}

// The code box shows line feeds; the function's body keeps CR LF.
QString BodyText(const QString& pShown)
{
    // Expects bare line feeds, as toPlainText() gives them: a CR LF already in the text would come
    // out as CR CR LF.
    QString body = pShown;
    return body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The inverse of BodyText: only whole CR LF pairs are changed, so a body survives the way into the
// box and back.
QString ShownText(const QString& pBody)
{
    QString shown = pBody;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

frmScript::frmScript(shell::ShellContext& pContext, QWidget* pParent) : QDialog(pParent), context_(pContext)
{
    setObjectName(QStringLiteral("frmScript"));
    setWindowTitle(QStringLiteral("Script Editor"));
    BuildControls();
}

frmScript::~frmScript() = default;

void frmScript::BuildControls()
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lblTitle = new QLabel(QStringLiteral("&Definition:"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    txtTitle = new QLineEdit;
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    lblTitle->setBuddy(txtTitle);
    lblArity = new QLabel(QStringLiteral("&Arity:"));
    lblArity->setObjectName(QStringLiteral("lblArity"));
    txtArity = new QLineEdit;
    txtArity->setObjectName(QStringLiteral("txtArity"));
    txtArity->setMaximumWidth(60);
    lblArity->setBuddy(txtArity);
    txtFunctionHeader = new QLineEdit;
    txtFunctionHeader->setObjectName(QStringLiteral("txtFunctionHeader"));
    txtFunctionHeader->setReadOnly(true);
    txtFunctionHeader->setFocusPolicy(Qt::NoFocus);
    txtFunctionHeader->setFont(fixed);
    txtCode = new QPlainTextEdit;
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setFont(fixed);
    txtCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key types a tab into the code.
    txtCode->setTabChangesFocus(false);
    lstOutput = new QListWidget;
    lstOutput->setObjectName(QStringLiteral("lstOutput"));
    lstOutput->setUniformItemSizes(true);

    auto* fields = new QGridLayout;
    fields->addWidget(lblTitle, 0, 0);
    fields->addWidget(txtTitle, 0, 1);
    fields->addWidget(lblArity, 0, 2);
    fields->addWidget(txtArity, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The position is the button's meaning: cmdControl_Click switches on it, Init takes the Stop
    // button with at(3), and SetTesting disables 0 to 2. Reordering the captions means changing
    // all three.
    const char* captions[] = {"&Save", "&Cancel", "&Test", "St&op"};
    for (int index = 0; index < 4; ++index) {
        auto* button = new QPushButton(QString::fromLatin1(captions[index]));
        button->setObjectName(QStringLiteral("cmdControl"));
        button->setProperty("Index", index);
        // A push button in a dialog is auto-default otherwise, and Return in the definition or
        // arity box would press one of them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdControl_Click(index); });
        cmdControl << button;
        buttons->addWidget(button);
    }
    // The controls were made without a parent. Adding their layouts to this one, which is
    // installed on the dialog, makes the dialog their owner, so nothing here is deleted by hand.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(txtFunctionHeader);
    // Spare height is shared three parts to the code and two to the output.
    layout->addWidget(txtCode, 3);
    layout->addWidget(lstOutput, 2);
    layout->addLayout(buttons);
    resize(640, 520);

    shell::InstallKeyFilter(*txtArity, [](int key) { return shell::FilterSignedIntegerKey(key); });
    shell::OnNumberCommit(*txtArity, [this] { txtArity_KeyUp(); });
}

// Gives the text with CR LF line ends, ready to be stored as a function body.
QString frmScript::Code() const
{
    return BodyText(txtCode->toPlainText());
}

void frmScript::SetCode(const QString& pValue)
{
    txtCode->setPlainText(ShownText(pValue));
}

QString frmScript::FunctionName() const
{
    QString name;
    shell::runReported(context_.errObj(), Source("FunctionName"), shell::OnFailure::Raise,
                       [&] { name = function_.Name; });
    return name;
}

// The raw text of the box, which may be empty or no number; ReadControls is where it becomes a
// number.
QString frmScript::Arity() const
{
    return txtArity->text();
}

// Sets the text alone: this method neither limits the value nor rebuilds the header.
void frmScript::SetArity(const QString& pValue)
{
    txtArity->setText(pValue);
}

QString frmScript::Title() const
{
    return txtTitle->text();
}

void frmScript::SetTitle(const QString& pValue)
{
    txtTitle->setText(pValue);
}

// Works on a copy of pFunction, so edits stay in function_ and the caller's item is untouched.
// Mode 1 fixes the arity at 0 and shows Stop, mode 2 lets the arity be edited and hides Stop.
// Another mode just disables the arity and loads no text.
void frmScript::Init(std::int32_t pMode, std::shared_ptr<Run> pRun, const FunctionItem& pFunction, bool pAddNew)
{
    shell::runReported(context_.errObj(), Source("Init"), shell::OnFailure::Raise, [&] {
        run_ = std::move(pRun);
        function_ = pFunction;
        kind_ = pMode;
        setWindowTitle(QStringLiteral("Edit ") + function_.Name);
        const auto templateText = [](const char* pName) {
            Templates templates(kScriptBoxTitle);
            templates.Init();
            return templates.GetTemplateXml(QString::fromLatin1(pName));
        };
        QPushButton* stop = cmdControl.at(3);
        if (kind_ == 1) {
            if (pAddNew)
                SetCode(templateText("UDFbody"));
            else
                WriteControls();
            lblArity->setEnabled(false);
            txtArity->setEnabled(false);
            // Overrides the arity WriteControls may have put in the box; the UpdateHeader call
            // below then rebuilds the header with "()".
            txtArity->setText(QStringLiteral("0"));
            stop->setVisible(true);
            UpdateHeader();
        } else if (kind_ == 2) {
            if (pAddNew) {
                SetCode(templateText("DDFbody"));
                // The arity is left for the user to enter. The header is cleared directly because
                // UpdateHeader would turn the empty box into "0".
                txtArity->clear();
                txtFunctionHeader->clear();
            } else {
                WriteControls();
            }
            lblArity->setEnabled(true);
            txtArity->setEnabled(true);
            stop->setVisible(false);
        } else {
            lblArity->setEnabled(false);
            txtArity->setEnabled(false);
        }
        // Tab stops at 20, 40 and 80 dialog units (a dialog unit: a quarter of the average
        // character width).
        const qreal unit = txtCode->fontMetrics().averageCharWidth() / 4.0;
        // Starts from the document's own option so that its other settings are kept. With an
        // average character 8 pixels wide the unit is 2, and the stops lie at 40, 80 and 160
        // pixels.
        QTextOption option = txtCode->document()->defaultTextOption();
        option.setTabs({QTextOption::Tab(20 * unit, QTextOption::LeftTab),
                        QTextOption::Tab(40 * unit, QTextOption::LeftTab),
                        QTextOption::Tab(80 * unit, QTextOption::LeftTab)});
        txtCode->document()->setDefaultTextOption(option);
    });
}

void frmScript::Clear()
{
    shell::runReported(context_.errObj(), Source("Clear"), shell::OnFailure::Raise, [&] {
        txtCode->clear();
        ClearOutput();
    });
}

// Rebuilds the header from the arity box and keeps function_.ParameterList in step. With the
// symbol F and arity 2 the header reads "function F(x0,x1)". As a side effect an empty or
// non-numeric box becomes "0", so the conversion gets a number.
void frmScript::UpdateHeader()
{
    if (txtArity->text().isEmpty() || !shell::IsNumeric(txtArity->text()))
        txtArity->setText(QStringLiteral("0"));
    const QString parameters = ParameterList(shell::toLong(txtArity->text()));
    txtFunctionHeader->setText(QStringLiteral("function ") + function_.Symbol + parameters);
    function_.ParameterList = parameters;
}

// The arity goes into its box before UpdateHeader, which reads it from there.
void frmScript::WriteControls()
{
    txtArity->setText(QString::number(function_.Arity));
    SetCode(function_.Body);
    txtTitle->setText(function_.ShortDefinition);
    UpdateHeader();
}

void frmScript::ReadControls()
{
    // Comes first because it repairs the arity box, so the conversion below gets a number and
    // Arity agrees with ParameterList.
    UpdateHeader();
    function_.Arity = shell::toLong(txtArity->text());
    function_.Body = Code();
    function_.ShortDefinition = txtTitle->text();
}

// Holds an entered arity within 1 to 4: "7" becomes "4", "0" becomes "1". The comparison is made
// on a double, so a number too large for 32 bits is cut to 4 before UpdateHeader converts it.
void frmScript::txtArity_KeyUp()
{
    shell::runReported(context_.errObj(), Source("txtArity_KeyUp"), shell::OnFailure::Clear, [&] {
        // An emptied box is no error: the test and the save say what is missing.
        if (txtArity->text().trimmed().isEmpty())
            return;
        // The box takes whole numbers only, of any size; a lone sign reads as below 1.
        const double arity = shell::enteredNumber(txtArity->text(), LocaleNumber()).value_or(0);
        if (arity > 4)
            txtArity->setText(QStringLiteral("4"));
        else if (arity < 1)
            txtArity->setText(QStringLiteral("1"));
        UpdateHeader();
    });
}

void frmScript::cmdControl_Click(int pIndex)
{
    shell::runReported(context_.errObj(), Source("cmdControl_Click"), shell::OnFailure::Clear, [&] {
        // A button pressed by its access key leaves the arity box as it is: its text is settled first.
        shell::CommitNumberBox(*txtArity);
        // Drops a stop request left from an earlier test, which would otherwise still stand when
        // the next one starts.
        stop_ = false;
        switch (pIndex) {
        case 0:
            ReadControls();
            // Saving runs the test of the function's kind and closes only if it passes; after a
            // failure the dialog stays open with the text as typed. In a mode other than 1 or 2
            // nothing is accepted.
            if ((kind_ == 1 && TestUdf()) || (kind_ == 2 && TestDdf())) {
                savePressed_ = true;
                accept();
            }
            break;
        case 1:
            savePressed_ = false;
            // Calls the base class directly: the override below only adds the wait for a running
            // test, during which SetTesting keeps this button disabled.
            QDialog::reject();
            break;
        case 2:
            ReadControls();
            if (kind_ == 1)
                TestUdf();
            else if (kind_ == 2)
                TestDdf();
            break;
        case 3:
            // Only raises the flag. The click can arrive during a test because PumpMessages
            // processes events.
            stop_ = true;
            break;
        default:
            break;
        }
    });
}

void frmScript::reject()
{
    // Escape or the title bar: a running test stops first, then the dialog closes unsaved.
    if (testing_) {
        stop_ = true;
        // Remembers the wish to close; returning here keeps the dialog open while the test is
        // still on the call stack.
        closeAfterTest_ = true;
        return;
    }
    savePressed_ = false;
    QDialog::reject();
}

void frmScript::closeEvent(QCloseEvent* pEvent)
{
    if (testing_) {
        stop_ = true;
        closeAfterTest_ = true;
        // Without this the close event would stay accepted and the window would be hidden in the
        // middle of the test.
        pEvent->ignore();
        return;
    }
    savePressed_ = false;
    QDialog::closeEvent(pEvent);
}

// Disabling Save, Cancel and Test keeps events handled during a test from starting a second one
// inside it. Stop is left as it is.
void frmScript::SetTesting(bool pTesting)
{
    testing_ = pTesting;
    for (int index : {0, 1, 2})
        cmdControl.at(index)->setEnabled(!pTesting);
}

// Queues the line; it reaches the list with the next FlushOutput.
void frmScript::Output(const QString& pLine)
{
    pending_ << pLine;
}

void frmScript::FlushOutput()
{
    if (pending_.isEmpty())
        return;
    lstOutput->addItems(pending_);
    pending_.clear();
    // Selecting the last row scrolls the newest line into view.
    lstOutput->setCurrentRow(lstOutput->count() - 1);
    sinceFlush_.restart();
}

void frmScript::ClearOutput()
{
    // Queued lines go too, or the next flush would bring old output back into the cleared list.
    pending_.clear();
    lstOutput->clear();
}

// Adds queued lines to the list at most once in 40 ms, since updating it for every line would be
// slow, but handles events on every call so that clicks get through. Before the first flush the
// timer is invalid and lines are shown at once. A line queued 10 ms after a flush waits for a
// later call, so a last FlushOutput is needed to show the rest.
void frmScript::PumpMessages()
{
    constexpr qint64 FlushIntervalMs = 40;
    if (!sinceFlush_.isValid() || sinceFlush_.elapsed() >= FlushIntervalMs)
        FlushOutput();
    QCoreApplication::processEvents();
}

}  // namespace config
