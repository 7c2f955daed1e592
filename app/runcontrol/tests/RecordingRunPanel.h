#pragma once

#include "runcontrol/IRunPanel.h"

#include <QString>
#include <QStringList>

#include <functional>

// A run panel that records what the driver calls, in order: "init <generation>", "gen <generation>",
// "initTest", "sample <index>", "testEnd", "endRun". Hooks may act inside a call (clear the flag,
// raise, call the engine again).
class RecordingRunPanel final : public runcontrol::IRunPanel {
public:
    double stopValue = 20;
    int32_t stopCondition = 0;
    QStringList calls;
    std::function<void(int32_t generation, int32_t& flag)> onGeneration;
    std::function<void()> onEndRun;

    double StopConditionValue() override
    {
        calls << QStringLiteral("stopValue");
        return stopValue;
    }
    int32_t StopCondition() override
    {
        calls << QStringLiteral("stopCondition");
        return stopCondition;
    }
    void InitUpdateScreen(double, double, double, double, int32_t pGeneration, int32_t, int32_t, int32_t, int32_t,
                          int32_t&) override
    {
        calls << QStringLiteral("init %1").arg(pGeneration);
    }
    void EvolUpdateScreen(double, double, double, double, int32_t pGeneration, int32_t, int32_t, int32_t, int32_t,
                          int32_t& pContinue) override
    {
        calls << QStringLiteral("gen %1").arg(pGeneration);
        if (onGeneration)
            onGeneration(pGeneration, pContinue);
    }
    void InitTest() override { calls << QStringLiteral("initTest"); }
    void TestUpdateScreen(int32_t pSampleIndex, int32_t&) override
    {
        calls << QStringLiteral("sample %1").arg(pSampleIndex);
    }
    void TestEnd(double, double, double) override { calls << QStringLiteral("testEnd"); }
    void EndRun() override
    {
        calls << QStringLiteral("endRun");
        if (onEndRun)
            onEndRun();
    }

    // The calls that start with the prefix.
    QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& call : calls)
            if (call.startsWith(prefix))
                found << call;
        return found;
    }
};
