#pragma once

#include "shell/core/IChartState.h"
#include "shell/core/IFunctionListValue.h"

#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

// A chart whose state text is a plain member.
class FakeChartState : public QWidget, public shell::IChartState {
public:
    QString ToString() override { return state; }
    void FromString(const QString& pVal) override
    {
        state = pVal;
        ++restores;
    }

    QString state;
    int restores = 0;
};

// A function list on a tree widget that records the values it is given.
class FakeFunctionList : public QTreeWidget, public shell::IFunctionListValue {
public:
    void SetValue(const QString& pValue) override { values += pValue; }

    QStringList values;
};
