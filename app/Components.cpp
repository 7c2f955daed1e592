#include "Components.h"

#include "config/ctlSettings.h"
#include "config/core/SharedTimeSeries.h"
#include "results/ctlResults.h"

#include "runcontrol/ctlRun.h"

#include "shell/IPanelHost.h"
#include "shell/WdWebBrowser.h"

#include "shell/core/Errwarden.h"

#include "codeview/ctlCode.h"

// Each area plugs its component in here; a hosted panel not built yet is a placeholder.
shell::Components programComponents()
{
    using shell::PanelKind;
    using shell::PlaceholderMaker;

    shell::Components components;
    components.createErrorHandler = [](shell::Prompter& prompter) -> std::unique_ptr<shell::IErrorHandler> {
        return std::make_unique<shell::Errwarden>(prompter);
    };

    components.panels[PanelKind::WdWebBrowser] = [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
        return std::make_unique<shell::WdWebBrowser>(setup.context, setup.host);
    };
    components.panels[PanelKind::ctlData] = PlaceholderMaker(PanelKind::ctlData);
    components.panels[PanelKind::ctlFunctions] = PlaceholderMaker(PanelKind::ctlFunctions);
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
    components.panels[PanelKind::ctlTimeSeriesRes] = PlaceholderMaker(PanelKind::ctlTimeSeriesRes);
    components.panels[PanelKind::ctlHistory] = PlaceholderMaker(PanelKind::ctlHistory);
    components.applyTimeSeriesSettings = &config::ApplyTimeSeriesSettings;
    return components;
}
