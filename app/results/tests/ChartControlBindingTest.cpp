/*
 * Checks that shell::SaveControls and shell::LoadControls carry a chart's data from one panel to
 * another through a Dictionary of run parameters.
 */
#include "results/ChartControl.h"

#include "shell/ControlBinding.h"

#include "objectmodel/Dictionary.h"

#include <gtest/gtest.h>

// A chart control keeps its points, labels and hidden series in a run parameter through the binding.
TEST(ChartControlBindingTest, DataGoesThroughARunParameter)
{
    QWidget panel;
    auto* chart = new ChartControl(&panel);
    chart->setProperty(shell::TagProperty, "tsp_main;8;chrtChart");
    chart->SetColumnCount(2);
    chart->SetRowCount(4);
    chart->SetColumnLabel(1, "Model");
    chart->SetColumnLabel(2, "Target");
    chart->SetSeriesHidden(2, true);
    for (int row = 1; row <= 4; ++row) {
        chart->SetPoint(row, 1, row * 1.5);
        chart->SetPoint(row, 2, -row);
    }
    Dictionary parameters;
    parameters.Init(200, 50);
    shell::SaveControls(panel, parameters);

    // The second chart shares only its tag with the first, so the data it shows can only have come
    // from the parameters.
    QWidget other;
    auto* restored = new ChartControl(&other);
    restored->setProperty(shell::TagProperty, "tsp_main;8;chrtChart");
    shell::LoadControls(parameters, other);

    ASSERT_EQ(restored->Data().ColumnCount(), 2);
    ASSERT_EQ(restored->Data().RowCount(), 4);
    EXPECT_EQ(restored->Data().ColumnLabel(1), "Model");
    // Both flags are checked, so a load that hid every series, or none, would fail.
    EXPECT_TRUE(restored->Data().Series(2).hidden);
    EXPECT_FALSE(restored->Data().Series(1).hidden);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(restored->Data().Point(row, 1), row * 1.5);
        EXPECT_EQ(restored->Data().Point(row, 2), -row);
    }
}
