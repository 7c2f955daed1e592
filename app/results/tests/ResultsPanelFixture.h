#pragma once

#include "results/ctlResults.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/SmallRun.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// The results panel in a test: a shell context with a scripted prompter, a host that records the
// panel's events, and small runs (target = x + y) whose current model the real engine evaluates.
class ResultsPanelTest : public ::testing::Test {
protected:
    ResultsPanelTest();
    ~ResultsPanelTest() override;

    // The symbol codes of three genes of head 6 linked by +: the first gene's root function with
    // the two inputs under it, the others x - x, so that the model is x <op> y.
    static std::vector<std::int32_t> modelCodes(std::int32_t pRootFunction);
    static constexpr std::int32_t Addition = 0;
    static constexpr std::int32_t Division = 3;

    // A new small run with a current model of those codes.
    std::shared_ptr<::Run> makeRun(const testruns::SmallRunOptions& pOptions = {},
                                   std::int32_t pRootFunction = Addition);
    static std::shared_ptr<Model> currentModel(const ::Run& pRun);

    // The panel's controls by name, and the members of its control arrays by index.
    template <class Control>
    Control& control(const char* pName) const
    {
        auto* found = panel->findChild<Control*>(QLatin1String(pName));
        EXPECT_NE(found, nullptr) << pName;
        return *found;
    }
    QLabel& stat(int pIndex) const;
    QRadioButton& option(const char* pName, int pIndex) const;
    QString cell(int pRow, int pCol) const;
    // The errors reported so far, one a line, for failure messages.
    std::string reported() const;
    // A file of dir named pName holding pBytes; its path.
    QString fileWith(const QString& pName, const QByteArray& pBytes) const;
    // The whole file; empty where it cannot be read.
    static QByteArray bytesOf(const QString& pPath);
    // After a write into pFull on a full disk and one into the read-only pReadOnly, in that order:
    // both hold pOld, dir holds pBefore, and the two reports name each file and its cause.
    void expectKeptAndTold(const QString& pFull, const QString& pReadOnly, const QByteArray& pOld,
                           const QStringList& pBefore);

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    std::unique_ptr<ctlResults> panel;
    QTemporaryDir dir;

private:
    int runs_ = 0;
};
