/*
 * Fills the table of makers through which the shell gets its error handler, panels, wizard,
 * converter and dialogs without naming their classes. Almost nothing is built here: the lambdas
 * run later, when the shell asks for a component, and return it as an owning pointer to its
 * interface or to QWidget. Two small adapters fit the wizard and the converter library to the
 * shell's interfaces. The wizard's factory is made once and shared by the calls, while the data
 * panel gets a factory of its own each time.
 */
#include "Components.h"

#include "config/core/SharedTimeSeries.h"
#include "config/ctlFunctions.h"
#include "config/ctlSettings.h"
#include "config/frmChangeSeed.h"
#include "results/SharedRunStats.h"
#include "results/ctlHistory.h"
#include "results/ctlResults.h"
#include "results/ctlTimeSeriesRes.h"

#include "runcontrol/DLLcomm.h"
#include "runcontrol/ctlRun.h"

#include "shell/IPanelHost.h"
#include "shell/WdWebBrowser.h"

#include "shell/core/Errwarden.h"
#include "shell/core/ShellContext.h"

#include "codeview/ctlCode.h"

#include "dataview/ScoringDialogs.h"
#include "dataview/ctlData.h"

#include "changeset/Culdane.h"

#include "startwiz/ctLWiz.h"

#include "converter/V2Adapter.h"

#include "platform/ProgIdFactory.h"

namespace {

// The new-run wizard of the wizard library, created by its ProgID.
class NewRunWizard final : public shell::INewRunWizard {
public:
    // The initialiser list has already moved from pWizard, so the body has to go through wizard_.
    // The wizard must not be null; the maker below tests it before building this adapter. The
    // prompter and the owner are passed on by address and stay the caller's.
    NewRunWizard(std::unique_ptr<Brevant::ctLWiz> pWizard, shell::Prompter& pPrompter, QWidget* pOwner)
        : wizard_(std::move(pWizard))
    {
        wizard_->SetPrompter(&pPrompter);
        wizard_->SetParentWindow(pOwner);
    }

    // The shell hands over a reference and the wizard library takes a pointer, so through this
    // adapter the handler is never null.
    void SetErrObj(shell::IErrorHandler& pErrObj) override { wizard_->SetErrObj(&pErrObj); }
    void Start() override { wizard_->Start(); }
    // An empty path means that the wizard ended without making a run, so callers test it before
    // loading.
    QString TempRunPath() const override { return wizard_->TempRunPath(); }

private:
    std::unique_ptr<Brevant::ctLWiz> wizard_;
};

// The converter library's reader of run files of versions 1 and 2.
class RunConverter final : public shell::IConvertible {
public:
    // pRun is a reference to the caller's shared pointer, which lets the adapter put a run into
    // it.
    void Convert(const QString& pRunFilePath, std::shared_ptr<Run>& pRun) override
    {
        adapter_.Convert(pRunFilePath, pRun);
    }

private:
    V2Adapter adapter_;
};

}  // namespace

// Each area plugs its component in here; a hosted panel not built yet is a placeholder.
shell::Components programComponents()
{
    using shell::PanelKind;
    using shell::PlaceholderMaker;

    shell::Components components;
    // The handler reports through the prompter it is given, so the prompter has to live at least
    // as long.
    components.createErrorHandler = [](shell::Prompter& prompter) -> std::unique_ptr<shell::IErrorHandler> {
        return std::make_unique<shell::Errwarden>(prompter);
    };

    // Panels are looked up by kind, and each call makes a new widget on the context and host of
    // its setup. The caller owns the result as a plain QWidget.
    components.panels[PanelKind::WdWebBrowser] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<shell::WdWebBrowser>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlData] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        // The change-data-set wizard, made by its ProgID on the program's prompter.
        auto wizards = std::make_shared<platform::ProgIdFactory>();
        // The classes are registered before the factory is moved into the panel. It is made anew
        // for each panel because the registration is tied to the prompter of that panel's context.
        Culdane::RegisterClasses(*wizards, setup.context.prompter());
        return std::make_unique<ctlData>(setup.context, setup.host, std::move(wizards));
    };
    components.panels[PanelKind::ctlFunctions] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<config::ctlFunctions>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlSettings] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<config::ctlSettings>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlRun] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<runcontrol::ctlRun>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlCode] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<codeview::ctlCode>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlResults] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<ctlResults>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlTimeSeriesRes] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<ctlTimeSeriesRes>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlHistory] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<ctlHistory>(setup.context, setup.host);
    };
    components.applyTimeSeriesSettings = &config::ApplyTimeSeriesSettings;
    // Not part of the table that is returned: this sets the calculation on the object that
    // Program() gives, as soon as programComponents is called.
    runcontrol::DLLcomm::Program().SetTimeSeriesTesting(&SharedRunStats::CalculateTimeSeriesTesting);

    // The components made by ProgID, registered once for the life of the program.
    auto factory = std::make_shared<platform::ProgIdFactory>();
    Brevant::RegisterClasses(*factory);
    // The lambda holds the factory by shared pointer, so the registered classes stay available
    // after this function returns, for as long as a copy of the maker exists.
    components.createNewRunWizard = [factory](shell::Prompter& prompter,
                                              QWidget* owner) -> std::unique_ptr<shell::INewRunWizard> {
        std::unique_ptr<Brevant::ctLWiz> wizard =
            factory->Create<Brevant::ctLWiz>(QString::fromLatin1(Brevant::ctLWizProgId));
        // With no wizard made the caller gets null, and the adapter, which uses its wizard at
        // once, is not built.
        if (!wizard)
            return nullptr;
        return std::make_unique<NewRunWizard>(std::move(wizard), prompter, owner);
    };
    // Each call makes a converter with its own V2Adapter, so two conversions share no state.
    components.createConverter = [] { return std::make_unique<RunConverter>(); };
    components.createScoringDialog = &dataview::createScoringDialog;
    // The return type is written out because the two branches make different classes, which a
    // lambda could not deduce.
    components.createSeedDialog = [](AlgorithmType algorithm, shell::ShellContext& context,
                                     QWidget* owner) -> std::unique_ptr<shell::ISeedDialog> {
        // Only atBasic gets frmChangeSeed; any other algorithm, one added later included, gets
        // frmChangeSeedRand.
        if (algorithm != atBasic)
            return std::make_unique<config::frmChangeSeedRand>(context, owner);
        return std::make_unique<config::frmChangeSeed>(context, owner);
    };
    return components;
}
