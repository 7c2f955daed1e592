// The run panel's live chart after whole runs of the real engine: one point for the accepted
// population and one per generation, in laps of 500 points; the last lap stays on show.
#include "RunPanelFixture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

class RunPanelLapTest : public RunPanelFixture {
protected:
    QImage plot() const
    {
        const QWidget* pic = chart()->findChild<QWidget*>(QStringLiteral("pic"));
        return chart()->grab().toImage().copy(pic->geometry());
    }
};

}  // namespace

TEST_F(RunPanelLapTest, EveryRunLengthEndsWithItsLastLapDrawn)
{
    const struct {
        int generations;
        int32_t lapPoints;
    } cases[] = {{499, 500}, {500, 500}, {501, 2}, {1000, 500}, {1234, 235}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generations);
        // A first population that already holds a perfect model ends the run at generation 0:
        // another run, with other random numbers, gives the whole run asked for.
        for (int attempt = 0; attempt < 5; ++attempt) {
            bind();
            setStop(0, QString::number(c.generations));
            evolve()->click();
            if (val(0) != QStringLiteral(" 0"))
                break;
        }
        ASSERT_EQ(val(0), QStringLiteral(" %1").arg(c.generations));
        expectIdle();

        EXPECT_EQ(chart()->DrawPoints(), c.lapPoints);
        for (int32_t series = 0; series < 3; ++series)
            EXPECT_EQ(chart()->Series(series)->CurrentPoint, c.lapPoints) << series;
        // Best fitness in red, the average in blue.
        const QImage image = plot();
        const int drawn = pixelsOf(image, QColor(255, 0, 0)) + pixelsOf(image, QColor(0, 0, 255));
        EXPECT_GE(drawn, c.lapPoints == 2 ? 1 : 400);
        if (c.generations == 1000) {
            QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
            EXPECT_TRUE(panel.grab().save(QStringLiteral(SCREENSHOT_DIR "/run-panel-1000-generations.png")));
        }
        // What is saved draws the same lap again.
        runcontrol::Chart reloaded(shell.context().errObj());
        reloaded.resize(chart()->size());
        reloaded.show();
        reloaded.FromString(chart()->ToString());
        EXPECT_EQ(reloaded.DrawPoints(), c.lapPoints);
        const QWidget* pic = reloaded.findChild<QWidget*>(QStringLiteral("pic"));
        const QImage again = reloaded.grab().toImage().copy(pic->geometry());
        EXPECT_GE(pixelsOf(again, QColor(255, 0, 0)) + pixelsOf(again, QColor(0, 0, 255)), c.lapPoints == 2 ? 1 : 400);
    }
}
