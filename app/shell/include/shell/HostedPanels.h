#pragma once

#include <QString>

#include <array>

// The nine panels the main window hosts, one instance of each kind.
namespace shell {

enum class PanelKind {
    WdWebBrowser,      // the start page and the run page
    ctlData,           // the training and testing data
    ctlFunctions,      // the function set
    ctlSettings,       // the run settings
    ctlRun,            // the evolution
    ctlCode,           // the model as trees, Karva or program text
    ctlResults,        // the results of the current model
    ctlTimeSeriesRes,  // the time-series results and predictions
    ctlHistory,        // the model history
};

struct HostedPanel {
    PanelKind kind;
    // The kind's name, as the panel's class is called.
    const char* kindName;
    // The instance's object name in the main window.
    const char* name;
    // Field 1 of the panel's tag and of the tags of the tree nodes it shows.
    const char* field;
    // What the kind answers to ModelRequired.
    bool modelRequired;
};

// The hosted panels in the order the window asks them which one is active (GetActivePanel):
// ctlMain, ctlDataSets, ctlFuncs, ctlGenSetts, ctlRunner, ctlRunCode, ctlRunResults,
// ctlResultsTimeSeries, ctRunHistory. Each carries the tag "@;" + field + ";0".
const std::array<HostedPanel, 9>& HostedPanels();
const HostedPanel& HostedPanelOf(PanelKind pKind);

}  // namespace shell
