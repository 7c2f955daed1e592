#pragma once

#include <QString>

#include <memory>

class FileShared;
class Run;

namespace shell {

class AppSettings;
class Placeholders;

// The report of one run as HTML, made from the template "RunNoCts.htm" of the program folder by
// replacing its placeholders with the run's values: "<HashCode/>" (the run's name),
// "dovfile/Path", "Run/GeneSize", the six "Model/Settings/..." figures of the current model,
// "<TestSamplesTitle/>", "<PredictionMode/>", "<FunctionSet/>" (rows of a four-column table),
// "<ModelHistory/>" (one table per model) and the run-parameter keys ("set_gen#Head") that the
// "RunMain" setting of app.xml lists. Every inserted text is HTML-escaped; the models' own HTML
// is inserted as it is. Numbers are written in the user's locale with up to 15 significant
// digits. The placeholders are filled in one pass (shell/core/Placeholders.h).
class RunHTMLPage {
public:
    RunHTMLPage(const AppSettings& pSettings, const FileShared& pFiles);
    ~RunHTMLPage();

    // Keeps the run and reads the template; a failed read raises its file error (53 for a
    // missing template). A run whose set_ncs#NCuse is 1 sets UsesRandomConstants, which no later
    // call clears.
    void Init(std::shared_ptr<Run> pRun);
    // The finished report; 40101 "Object uninitialised" before Init, "" when app.xml lists no
    // "RunMain" keys. Works on the template text in place: a second call without a new Init
    // finds nothing left to replace.
    QString GetHTML();

    bool UsesRandomConstants() const { return usesRandomConstants_; }
    void SetUsesRandomConstants(bool pValue) { usesRandomConstants_ = pValue; }

private:
    void FillFixedPlaceholders(Placeholders& pFill) const;
    void fillCurrentModel(Placeholders& pFill) const;
    QString functionSetRows() const;
    QString modelHistoryTables(bool pTestingResults) const;
    bool testingResultsToShow() const;

    const AppSettings& settings_;
    const FileShared& files_;
    std::shared_ptr<Run> run_;
    QString page_;
    bool initialised_ = false;
    bool usesRandomConstants_ = false;
};

}  // namespace shell
