#pragma once

// Every section and key of the per-user settings store (application title "Solvenar 3.0") with
// the default that its readers use when the key is absent. Values are text; numbers are decimal
// text, Booleans "True" or "False". Lengths are in twips.
//
// Two defaults depend on the machine and are worked out by their readers: "Calculation" "InitDir"
// defaults to the documents folder (GetMyDocumentsFolder), "files" "templates" to the program
// folder + "/templates.xml". Both carry an empty default here.
//
// The wizards keep settings of their own in the same store: the new-run wizard in section
// "New QEL Run"; the change-data-set wizard under the application name "Wizards", section
// "WizardTemplate".
namespace shell {

struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace settings {

// Main window placement, written at shut-down unless the window is minimised.
inline constexpr SettingKey MainLeft{"Settings", "MainLeft", "1000"};
inline constexpr SettingKey MainTop{"Settings", "MainTop", "1000"};
inline constexpr SettingKey MainWidth{"Settings", "MainWidth", "9000"};
inline constexpr SettingKey MainHeight{"Settings", "MainHeight", "7000"};
// Left edge of the splitter between the tree and the panels.
inline constexpr SettingKey Splitter{"Settings", "Splitter", "2310"};
// "1" asks the Yes/No confirmations before a change invalidates models; anything else skips them.
inline constexpr SettingKey Warnings{"Settings", "Warnings", "1"};
// "1" when start-up found script debugging on and switched it off, else "0".
inline constexpr SettingKey PreviousJITValue{"Settings", "PreviousJITValue", ""};

inline constexpr SettingKey StatusBar{"View", "StatusBar", "True"};
inline constexpr SettingKey ToolBar{"View", "ToolBar", "True"};

// Full path of the run file last opened or saved under a new name; readers fall back to the
// documents folder + "/*.dov" (GetDefaultRunFilter).
inline constexpr SettingKey DOVPATH{"Folders", "DOVPATH", ""};
// A folder for new runs, with its closing "/" (GetDefaultRunFolder); nothing in the program writes it.
inline constexpr SettingKey DOVPATHFOLDER{"Folders", "DOVPATHFOLDER", ""};

// The recent-files list as XML.
inline constexpr SettingKey Mru{"MRU", "mru", "<mru/>"};

// Last view state of the results panel.
inline constexpr SettingKey ResultsMode{"Results", "Mode", "TABLE0"};

// The scoring dialogs.
inline constexpr SettingKey CalculationInitDir{"Calculation", "InitDir", ""};
inline constexpr SettingKey CalculationDataPath{"Calculation", "DataPath", ""};
inline constexpr SettingKey CalculationOutPutPath{"Calculation", "OutPutPath", ""};
inline constexpr SettingKey CalculationSeparator{"Calculation", "Separator", "0"};
inline constexpr SettingKey CalculationSeparatorOut{"Calculation", "SeparatorOut", "0"};
inline constexpr SettingKey CalculationIncludeTerminals{"Calculation", "IncludeTerminals", "0"};
inline constexpr SettingKey CalculationUseLabels{"Calculation", "UseLabels", "0"};

// Path of the templates document.
inline constexpr SettingKey FilesTemplates{"files", "templates", ""};

// Every key above, in the order of the table.
inline constexpr SettingKey All[] = {
    MainLeft,
    MainTop,
    MainWidth,
    MainHeight,
    Splitter,
    Warnings,
    PreviousJITValue,
    StatusBar,
    ToolBar,
    DOVPATH,
    DOVPATHFOLDER,
    Mru,
    ResultsMode,
    CalculationInitDir,
    CalculationDataPath,
    CalculationOutPutPath,
    CalculationSeparator,
    CalculationSeparatorOut,
    CalculationIncludeTerminals,
    CalculationUseLabels,
    FilesTemplates,
};

}  // namespace settings
}  // namespace shell
