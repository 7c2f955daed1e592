/*
 * Gives the chart tests a visible chart of fixed size, a recorder for the errors it reports and
 * helpers to feed and inspect it. A test usually calls setUpLikeRunPanel first, then
 * plotGeneration once per generation, and then checks the chart's state or the pixels that plot()
 * cuts out of it. The two feeding helpers take the chart as an argument, so a test can also use
 * them on a second chart.
 */
#pragma once

#include "runcontrol/Chart.h"

#include "shelltest/ScopedLocale.h"
#include "shelltest/ShellTestContext.h"

#include <QImage>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdint>

// The red part sits in the lowest byte and the blue part in the third: 255 is pure red, 0xFF0000
// pure blue, and 32768 (0x8000) a green of 128.
constexpr uint32_t kRed = 255;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 32768;

// A shown chart of 600 x 400 pixels whose errors go to a recording handler.
class ChartFixture : public ::testing::Test {
protected:
    ChartFixture()
    {
        chart.resize(600, 400);
        chart.show();
    }

    // The three series as the run panel sets them up, with the run's maximum fitness.
    static void setUpLikeRunPanel(runcontrol::Chart& target, float maxFitness = 1000)
    {
        target.Init();
        target.SetLeftAxisMaxValue(QString::number(maxFitness));
        const struct {
            uint32_t colour;
            float max;
            const char* name;
        } series[] = {{kRed, maxFitness, "Best Fitness"}, {kBlue, maxFitness, "Avg Fitness"}, {kGreen, 1, "R-square"}};
        for (int32_t i = 0; i < 3; ++i) {
            if (i == 2)
                target.SetRightAxisMaxValue(QStringLiteral("1"));
            target.SetSeriesColor(i, series[i].colour);
            target.SetSeriesVisibility(i, true);
            target.SetSeriesMaxValue(i, series[i].max);
            target.SetSeriesName(i, QString::fromLatin1(series[i].name));
        }
    }

    // Passes the R-square on as it is, with no lower limit, so tests can plot negative or infinite
    // values.
    static void plotGeneration(runcontrol::Chart& target, float best, float average, float rSquare)
    {
        target.AddPoint(0, best);
        target.AddPoint(1, average);
        target.AddPoint(2, rSquare);
        target.IncrementDrawPoints();
    }

    // The plot area as the chart shows it.
    QImage plot()
    {
        // The widget is found by its object name; renaming it in the chart would leave a null
        // pointer here.
        const QWidget* pic = chart.findChild<QWidget*>(QStringLiteral("pic"));
        return chart.grab().toImage().copy(pic->geometry());
    }

    // Labels of one kind share an object name and differ in their "index" property. Answers
    // nullptr when none has the index.
    QLabel* labelOf(const char* name, int index)
    {
        for (QLabel* label : chart.findChildren<QLabel*>(QLatin1String(name)))
            if (label->property("index").toInt() == index)
                return label;
        return nullptr;
    }

    // The pixels of the image in the colour.
    static int pixelsOf(const QImage& image, const QColor& colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    }

    // Declared before the chart, which is constructed with it, so it is also destroyed after the
    // chart.
    shelltest::RecordingErrorHandler errors;
    runcontrol::Chart chart{errors};
};
