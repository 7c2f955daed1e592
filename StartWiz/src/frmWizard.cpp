// The wizard window's life: load, Init, the road of the navigation buttons, finish and unload.
#include "frmWizard.h"

#include "RunWizSharedFunctions.h"
#include "WizardStrings.h"

#include "startwiz/ctLWiz.h"

#include "shell/Hourglass.h"
#include "shell/NumberBox.h"
#include "wizardshared/DatabaseStep.h"
#include "wizardshared/frmWaitNoStop.h"
#include "wizardshared/modWizard.h"

#include "shell/core/ErrorReport.h"

#include "objectmodel/Dictionary.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace Brevant {

namespace {

// Whether the build's failure is one of a file or of the temporary folder, which the user may mend
// (room made, a limit raised, leave to write given) before Finish is pressed again.
bool mayFinishAgain(const NumberedError& pError)
{
    // 2600: no temporary file could be made (temporaryFileError).
    return !pError.cause().isEmpty() || pError.number() == 2600;
}

}  // namespace

const QString frmWizard::Title = QStringLiteral("Varnoke Solvenar 3.0");
const QString frmWizard::SettingsSection = QStringLiteral("New QEL Run");

frmWizard::frmWizard(shell::Prompter& pPrompter, QWidget* pParent)
    : WizardFrame(pPrompter, shell::SettingsStore(), WizardStringSource(), Title, pParent)
{
    buildLayout();
    enableTestingControls(false);
    connectControls();
}

frmWizard::~frmWizard()
{
    Unload();
}

void frmWizard::Load()
{
    clearFinish();
    loadCaptions(wizardshared::MissingEntry::EmptyCaption);
    if (settings().read(SettingsSection, QStringLiteral("IntroductionScreen"), QString()) ==
        QLatin1String("ShowIntro")) {
        chkShowIntro_->setChecked(true);
        SetStep(StepRunCategory, Direction::Next);
    } else {
        SetStep(StepIntroduction, Direction::None);
    }
    InitTextFileStep();
}

void frmWizard::Init(const ctLWiz* pParent, shell::IErrorHandler* pErrObj)
{
    shell::Hourglass wait;
    parent_ = pParent;
    setErrorHandler(pErrObj);
    // The slider starts from its reset range; a category already chosen (the run-name step shown
    // at once) keeps the templates it read.
    const ComplexityTemplates loaded = complexity_;
    applyComplexity(ComplexityTemplates{});
    if (!IsCategoryMissing())
        applyComplexity(loaded);
    databaseStep().LoadDriverList();
    suppressMode_ = true;
    cmbTimeSeriesMode_->setCurrentIndex(0);
    suppressMode_ = false;
}

StepRoute frmWizard::route()
{
    const bool byCategory =
        CurrentStep() == StepTextFile || CurrentStep() == StepTimeSeries || CurrentStep() == StepCheckData;
    return StepRoute{IsTextSource(), byCategory && IsTimeSeriesRun()};
}

void frmWizard::stepBack()
{
    if (const std::optional<int> step = PreviousStep(CurrentStep(), route()))
        SetStep(*step, Direction::Back);
}

void frmWizard::stepNext()
{
    // A number typed into a box of the step is settled before the step is checked.
    shell::CommitNumberBoxes(*this);
    if (const std::optional<int> step = NextStep(CurrentStep(), route()))
        SetStep(*step, Direction::Next);
}

void frmWizard::finish()
{
    shell::CommitNumberBoxes(*this);
    SetDataPath(1, DataPath(1));
    if (UseTestSet())
        SetDataPath(2, DataPath(2));
    buildOnFinish();
    QDialog::accept();
}

void frmWizard::buildOnFinish()
{
    tempRunPath_.clear();
    buildFailure_ = nullptr;
    wizardshared::frmWaitNoStop wait(QStringLiteral("Creating new Run. Please wait..."), this);
    wait.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        BuildRun();
    } catch (...) {
        const NumberedError error = shell::currentError();
        if (mayFinishAgain(error))
            throw error;
        buildFailure_ = std::current_exception();
    }
}

void frmWizard::RaiseBuildFailure() const
{
    if (buildFailure_)
        std::rethrow_exception(buildFailure_);
}

QString frmWizard::helpFolder() const
{
    return parent_ != nullptr ? parent_->HelpFile() : QString();
}

std::shared_ptr<IDictionary> frmWizard::GetWizardValues()
{
    if (!IsFinished())
        return nullptr;
    auto values = std::make_shared<Dictionary>();
    values->Init(200, 50);
    SaveControlsToParameters(*this, *values);
    return values;
}

void frmWizard::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // The defaults are not saved; the wizard closes all the same.
    passOver("saving the wizard's defaults: the wizard closes all the same", [&] {
        if (chkSaveSettings_->isChecked())
            saveDefaults();
    });
    parent_ = nullptr;
    closeHelp();
    files().DeleteTempFiles();
}

void frmWizard::saveDefaults()
{
    const auto write = [this](const char* key, const QString& value) {
        settings().write(SettingsSection, QString::fromLatin1(key), value);
    };
    const auto separatorCode = [this](int set) {
        return QString::number(IsSeparatorMissing(set) ? -1 : static_cast<int>(GetSeparator(set)));
    };
    write("Category", QString::number(GetCategory()));
    write("TextDataSource", IsTextSource() ? QStringLiteral("1") : QStringLiteral("0"));
    write("TrainPath", txtSetPath_[1]->text());
    write("TrainSeparator", separatorCode(1));
    write("TrainUseLabels", GetUseLabels(1) ? QStringLiteral("1") : QStringLiteral("0"));
    if (!IsTimeSeriesRun()) {
        write("TestPath", txtSetPath_[2]->text());
        write("TestSeparator", separatorCode(2));
        write("TestUseLabels", GetUseLabels(2) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The password is never stored.
    write("DbDriver", QString::number(databaseStep().cmbDriver->currentIndex()));
    write("DbDSN", databaseStep().cmbDSN->currentText());
    write("DbUID", databaseStep().txtUserId->text());
    write("DbDatabase", databaseStep().txtDatabase->text());
}

void frmWizard::chkShowIntro_Click()
{
    settings().write(SettingsSection, QStringLiteral("IntroductionScreen"),
                     chkShowIntro_->isChecked() ? QStringLiteral("ShowIntro") : QString());
}

}  // namespace Brevant
