#pragma once

#include "runcontrol/Chart.h"
#include "runcontrol/ctlRun.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"

#include "objectmodel/Run.h"

#include "testruns/SmallRun.h"

#include "FakeEngine.h"
#include "RunCopies.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A run panel of 1200 x 800 pixels, shown, over a shell context of its own and a recording host,
// bound to a copy of a small run.
class RunPanelFixture : public ::testing::Test {
protected:
    RunPanelFixture() { panel.resize(1200, 800); }

    // Nothing was reported to the error handler unless the test said so.
    void TearDown() override
    {
        if (!errorsExpected)
            for (const shelltest::ErrorReport& report : shell.errors().reports)
                ADD_FAILURE() << "reported: " << report.number << " " << report.source.toStdString() << " "
                              << report.description.toStdString();
    }

    void bind(const testruns::SmallRunOptions& options = {})
    {
        run = runs.load(options);
        panel.show();
        panel.Init(run);
    }

    // An element of a control array.
    template <typename T = QLabel>
    T* control(const char* name, int index) const
    {
        for (T* c : panel.findChildren<T*>(QLatin1String(name)))
            if (c->property("index").toInt() == index)
                return c;
        ADD_FAILURE() << name << "(" << index << ") is missing";
        return nullptr;
    }
    template <typename T = QLabel>
    T* control(const char* name) const
    {
        T* c = panel.findChild<T*>(QLatin1String(name));
        if (c == nullptr)
            ADD_FAILURE() << name << " is missing";
        return c;
    }

    QString val(int index) const { return control("lblVal", index)->text(); }
    QString text(const char* name) const { return control<QWidget>(name)->property("text").toString(); }
    QPushButton* evolve() const { return control<QPushButton>("cmdResAction", 0); }
    QPushButton* optimize() const { return control<QPushButton>("cmdResAction", 1); }
    QPushButton* stop() const { return control<QPushButton>("cmdStop"); }
    runcontrol::Chart* chart() const { return control<runcontrol::Chart>("rtChart"); }

    void setStop(int condition, const QString& value)
    {
        control<QComboBox>("cmbStopCondition")->setCurrentIndex(condition);
        control<QLineEdit>("txtStopValue")->setText(value);
    }

    // Idle: Evolve, Optimize and the stop condition enabled, Stop disabled, no banner.
    void expectIdle() const
    {
        EXPECT_FALSE(panel.Running());
        EXPECT_TRUE(evolve()->isEnabled());
        EXPECT_TRUE(optimize()->isEnabled());
        EXPECT_FALSE(stop()->isEnabled());
        EXPECT_TRUE(control<QComboBox>("cmbStopCondition")->isEnabled());
        EXPECT_TRUE(control("lblVal", 3)->isHidden());
        EXPECT_EQ(val(3), QString());
    }

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    RunCopies runs;
    runcontrol::ctlRun panel{shell.context(), host};
    std::shared_ptr<::Run> run;
    bool errorsExpected = false;
};

// The run panel over the scripted engine, which answers 0 and writes a best-models file of two
// models (generations 0 and 3, training fitness 500, R-square 0.5) unless told otherwise, and
// scores a seed at 500.
class ScriptedRunPanelFixture : public RunPanelFixture {
protected:
    ScriptedRunPanelFixture() { engine.testingResults[1] = 500; }

    void bind(const testruns::SmallRunOptions& options = {})
    {
        RunPanelFixture::bind(options);
        engine.bestModels = bestModelsOf(*run, {0, 3}).bytes();
    }

    // Generation reports from generation `first`, one per best fitness, the average half the
    // best, R-square 0.5, maximum fitness 1000.
    static std::vector<FakeEngine::Report> generations(int32_t first, const std::vector<double>& best)
    {
        std::vector<FakeEngine::Report> reports;
        for (size_t i = 0; i < best.size(); ++i)
            reports.push_back({best[i], best[i] / 2, 0.5, 1000, first + static_cast<int32_t>(i)});
        return reports;
    }

    FakeEngine engine;
};
