#pragma once

#include "objectmodel/FunctionItem.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Run;

namespace platform {
struct ScriptResult;
}

namespace shell {
class ShellContext;
}

namespace config {

// The script editor of one user function: a UDF (kind 1), tested against every sample of the
// run's training set, or a DDF (kind 2), tested once with the arguments 1, 2, ... Save runs the
// test and closes only when it passes. While a test runs only Stop is enabled; closing the window
// stops the test first.
class frmScript final : public QDialog {
    Q_OBJECT

public:
    explicit frmScript(shell::ShellContext& pContext, QWidget* pParent = nullptr);
    ~frmScript() override;

    bool SavePressed() const { return savePressed_; }
    QString Code() const;
    void SetCode(const QString& pValue);
    QString FunctionName() const;
    void SetFunctionName(const QString& pValue) { function_.Name = pValue; }
    FunctionItem FunctionItm() const { return function_; }
    void SetFunctionItm(const FunctionItem& pValue) { function_ = pValue; }
    QString Arity() const;
    void SetArity(const QString& pValue);
    QString Title() const;
    void SetTitle(const QString& pValue);
    // Prepares the dialog for a UDF (pMode 1) or a DDF (pMode 2), new or existing. A missing
    // templates document raises 19000 after its report.
    void Init(std::int32_t pMode, std::shared_ptr<Run> pRun, const FunctionItem& pFunction, bool pAddNew);
    // Empties the code box and the output.
    void Clear();

    // Whether a UDF test is running.
    bool Testing() const { return testing_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void BuildControls();
    void UpdateHeader();
    void WriteControls();
    void ReadControls();
    void cmdControl_Click(int pIndex);
    // The arity box's range (1 to 4), run when a typed arity is committed rather than at every key.
    void txtArity_KeyUp();
    bool TestUdf();
    bool TestDdf();
    // The test's own failure for a result (516, 517, 515, 513 for a UDF; 515, 513 for a DDF).
    void CheckResult(const platform::ScriptResult& pResult, bool pUdf) const;
    // Appends a line; the list shows it selected once the output is flushed.
    void Output(const QString& pLine);
    void FlushOutput();
    void ClearOutput();
    // Lets pending window messages run, the output shown first at most every few milliseconds.
    void PumpMessages();
    void SetTesting(bool pTesting);

    shell::ShellContext& context_;
    std::shared_ptr<Run> run_;
    FunctionItem function_;
    std::int32_t kind_ = 0;
    bool savePressed_ = false;
    bool stop_ = false;
    bool testing_ = false;
    bool closeAfterTest_ = false;
    QStringList pending_;
    QElapsedTimer sinceFlush_;

    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblArity = nullptr;
    QLineEdit* txtArity = nullptr;
    QLineEdit* txtFunctionHeader = nullptr;
    QPlainTextEdit* txtCode = nullptr;
    QListWidget* lstOutput = nullptr;
    QList<QPushButton*> cmdControl;
};

}  // namespace config
