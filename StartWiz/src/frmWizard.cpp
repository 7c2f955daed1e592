// The wizard window's life: load, Init, the navigation buttons, help, cancel and unload.
#include "frmWizard.h"

#include "RunWizSharedFunctions.h"
#include "WizardStrings.h"

#include "startwiz/ctLWiz.h"

#include "wizardshared/DatabaseStep.h"
#include "wizardshared/Hourglass.h"
#include "wizardshared/modWizard.h"

#include "shell/core/ErrorReport.h"
#include "shell/help/HelpViewer.h"
#include "shell/core/IErrorHandler.h"

#include "objectmodel/Dictionary.h"
#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>

namespace Brevant {

const QString frmWizard::Title = QStringLiteral("Varnoke Solvenar 3.0");
const QString frmWizard::SettingsSection = QStringLiteral("New QEL Run");

namespace {

const QString kErrorSource = QStringLiteral("Brevant_ctLWiz_Start");

}  // namespace

frmWizard::frmWizard(shell::Prompter& pPrompter, QWidget* pParent)
    : QDialog(pParent), prompter_(pPrompter), strings_(WizardStringSource())
{
    buildLayout();
    enableTestingControls(false);
    connectControls();
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { cmdNav_Click(0); });
}

frmWizard::~frmWizard()
{
    Unload();
}

void frmWizard::Load()
{
    FinishEnabled_ = false;
    Finished_ = false;
    wizardshared::LoadResStrings(*this, strings_);
    if (settings_.read(SettingsSection, QStringLiteral("IntroductionScreen"), QString()) == QLatin1String("ShowIntro")) {
        chkShowIntro_->setChecked(true);
        SetStep(StepRunCategory, Direction::Next);
    } else {
        SetStep(StepIntroduction, Direction::None);
    }
    InitTextFileStep();
}

void frmWizard::Init(const ctLWiz* pParent, shell::IErrorHandler* pErrObj)
{
    wizardshared::Hourglass wait;
    parent_ = pParent;
    errObj_ = pErrObj;
    // The slider starts from its reset range; a category already chosen (the run-name step shown
    // at once) keeps the templates it read.
    const ComplexityTemplates loaded = complexity_;
    applyComplexity(ComplexityTemplates{});
    if (!IsCategoryMissing())
        applyComplexity(loaded);
    databaseStep_->LoadDriverList();
    suppressMode_ = true;
    cmbTimeSeriesMode_->setCurrentIndex(0);
    suppressMode_ = false;
}

void frmWizard::cmdNav_Click(int pIndex)
{
    if (busy_)
        return;
    busy_ = true;
    try {
        wizardshared::Hourglass wait;
        // The category is asked for only where the road depends on it: asking selects one.
        const bool byCategory = CurrentStep_ == StepTextFile || CurrentStep_ == StepTimeSeries ||
                                CurrentStep_ == StepCheckData;
        const StepRoute route{IsTextSource(), byCategory && IsTimeSeriesRun()};
        switch (pIndex) {
        case 0:
            ShowHelp();
            break;
        case 1:
            reject();
            break;
        case 2:
            if (const std::optional<int> step = PreviousStep(CurrentStep_, route))
                SetStep(*step, Direction::Back);
            break;
        case 3:
            if (const std::optional<int> step = NextStep(CurrentStep_, route))
                SetStep(*step, Direction::Next);
            break;
        case 4:
            finish();
            break;
        default:
            break;
        }
    } catch (...) {
        reportCurrentError();
    }
    busy_ = false;
}

void frmWizard::reject()
{
    FinishEnabled_ = false;
    Finished_ = false;
    QDialog::reject();
}

void frmWizard::finish()
{
    if (!FinishEnabled_)
        return;
    SetDataPath(1, DataPath(1));
    if (UseTestSet())
        SetDataPath(2, DataPath(2));
    QDialog::accept();
}

void frmWizard::ShowHelp()
{
    HelpShown_ = true;
    const QString folder = parent_ != nullptr ? parent_->HelpFile() : QString();
    if (folder.isEmpty()) {
        shell::MsgBox(prompter_, QStringLiteral("Unable to display the Help file."), shell::MsgButtons::OK,
                      shell::MsgIcon::Information, windowTitle());
        return;
    }
    if (!shell::HelpViewer::ShowTopic(this, folder, QStringLiteral("default.htm")))
        wizardshared::ShowErrorMessage(messages(), QStringLiteral("Help file not found."));
}

std::shared_ptr<IDictionary> frmWizard::GetWizardValues()
{
    if (!Finished_)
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
    passOver([&] {
        if (chkSaveSettings_->isChecked())
            saveDefaults();
    });
    parent_ = nullptr;
    if (HelpShown_)
        shell::HelpViewer::Close(this);
    files_.DeleteTempFiles();
}

void frmWizard::saveDefaults()
{
    const auto write = [this](const char* key, const QString& value) {
        settings_.write(SettingsSection, QString::fromLatin1(key), value);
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
    write("DbDriver", QString::number(databaseStep_->cmbDriver->currentIndex()));
    write("DbDSN", databaseStep_->cmbDSN->currentText());
    write("DbUID", databaseStep_->txtUserId->text());
    write("DbDatabase", databaseStep_->txtDatabase->text());
}

void frmWizard::chkShowIntro_Click()
{
    settings_.write(SettingsSection, QStringLiteral("IntroductionScreen"),
                    chkShowIntro_->isChecked() ? QStringLiteral("ShowIntro") : QString());
}

bool frmWizard::reportCurrentError()
{
    if (errObj_ == nullptr)
        return false;
    return shell::reportCurrentError(*errObj_, kErrorSource).second;
}

wizardshared::MessageTarget frmWizard::messages()
{
    return wizardshared::MessageTarget{prompter_, Title};
}

void frmWizard::showError(const QString& pMessage)
{
    wizardshared::ShowErrorMessage(messages(), pMessage);
}

void frmWizard::showMessage(const QString& pMessage, shell::MsgIcon pIcon)
{
    shell::MsgBox(prompter_, pMessage, shell::MsgButtons::OK, pIcon, Title);
}

}  // namespace Brevant
