/*
 * Checks how the main window takes in its panels and how it picks the active one. The first test
 * uses the bare window, where each panel is a placeholder, and the others use test panels that
 * record their calls. The table from HostedPanels() ties a kind to its widget name and tag field,
 * and the tests walk it instead of listing the panels again.
 */
#include "PanelWindowFixture.h"

#include "shell/HostedPanels.h"
#include "shell/PlaceholderPanel.h"

#include <QLabel>

using shell::PanelKind;

TEST_F(MainWindowTest, TheNinePanelsAreHostedWithTheirNamesAndTagsAndOnlyTheStartPageShows)
{
    for (const shell::HostedPanel& info : shell::HostedPanels()) {
        SCOPED_TRACE(info.name);
        auto* widget = window->findChild<QWidget*>(QLatin1String(info.name));
        ASSERT_NE(widget, nullptr);
        // Name and kind are two ways to the same widget and have to agree.
        EXPECT_EQ(widget, &window->panelWidget(info.kind));
        EXPECT_EQ(widget->property("Tag").toString(), QStringLiteral("@;%1;0").arg(info.field));
        EXPECT_EQ(widget->isVisible(), info.kind == PanelKind::WdWebBrowser);

        // Not built yet: a placeholder that says so and answers as its kind.
        auto* placeholder = dynamic_cast<shell::PlaceholderPanel*>(widget);
        // The cast gives null for a widget of another type. The assertion ends the whole test
        // then, before the pointer is used.
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->findChild<QLabel*>()->text(),
                  QStringLiteral("The %1 panel is not built yet.").arg(info.kindName));
        const bool needsModel = info.kind == PanelKind::ctlCode || info.kind == PanelKind::ctlResults ||
                                info.kind == PanelKind::ctlTimeSeriesRes || info.kind == PanelKind::ctlHistory;
        EXPECT_EQ(placeholder->ModelRequired(), needsModel);
        EXPECT_FALSE(placeholder->CanPrint());
        EXPECT_FALSE(placeholder->CanCopy());
        EXPECT_EQ(placeholder->Status(), "");
    }
}

TEST_F(HostedTestPanels, TheMakersPanelsAreHostedAndTheStartPageIsInitialisedWithoutARun)
{
    // A test panel is both a widget and an IPanel, so the cast makes the comparison use the same
    // base pointer.
    for (const shell::HostedPanel& info : shell::HostedPanels())
        EXPECT_EQ(&window->panel(info.kind), static_cast<shell::IPanel*>(&test(info.kind))) << info.name;
    EXPECT_EQ(&test(PanelKind::ctlCode).host, static_cast<shell::IPanelHost*>(window.get()));
    // "Init()" is recorded when no run is passed; with one the entry reads "Init(run)".
    EXPECT_EQ(test(PanelKind::WdWebBrowser).calls, QStringList{"Init()"});
}

TEST_F(HostedTestPanels, TheActivePanelIsTheLastActiveOneInTheFixedOrder)
{
    EXPECT_EQ(window->GetActivePanel(), nullptr);
    struct Case {
        std::vector<PanelKind> active;
        PanelKind expected;
    };
    // The sequence inside active has no influence: in the third case settings is activated before
    // functions and still wins, because it comes later in the fixed order.
    const Case cases[] = {
        {{PanelKind::WdWebBrowser}, PanelKind::WdWebBrowser},
        {{PanelKind::WdWebBrowser, PanelKind::ctlRun}, PanelKind::ctlRun},
        // The order is ctlMain, data, functions, settings, run, code, results, predictions, history.
        {{PanelKind::ctlSettings, PanelKind::ctlFunctions}, PanelKind::ctlSettings},
        {{PanelKind::ctlHistory, PanelKind::ctlTimeSeriesRes, PanelKind::ctlCode}, PanelKind::ctlHistory},
    };
    for (const Case& c : cases) {
        // Flags would otherwise carry over: ctlRun from the second case comes after settings in
        // the order and would win the third.
        window->HideAllUserControls();
        for (PanelKind kind : c.active)
            test(kind).SetIsActive(true);
        EXPECT_EQ(window->GetActivePanel(), static_cast<shell::IPanel*>(&test(c.expected)));
    }
    window->HideAllUserControls();
    EXPECT_EQ(window->GetActivePanel(), nullptr);
    for (const shell::HostedPanel& info : shell::HostedPanels())
        EXPECT_FALSE(window->panelWidget(info.kind).isVisible()) << info.name;
}
