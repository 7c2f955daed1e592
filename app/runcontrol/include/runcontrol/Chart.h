#pragma once

#include "runcontrol/ChartLaps.h"

#include "shell/core/IChartState.h"

#include <QColor>
#include <QLine>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QLabel;

namespace shell {
class IErrorHandler;
}

namespace runcontrol {

class PlotArea;

struct ChartPoint {
    float X = 0;  // from the plot area's left edge, in pixels
    float Y = 0;  // from its top row, growing downwards, in pixels
    float Value = 0;
    bool IsValid = false;
};

struct ChartSeries {
    static constexpr int Slots = 501;  // slots 0-499 are written; 500 stays empty
    std::array<ChartPoint, Slots> Points{};
    std::uint32_t Colour = 0;  // 0x00BBGGRR
    std::int32_t CurrentPoint = 0;
    std::int32_t LastPoint = 0;
    bool Visible = false;
    float MaxValue = 0;
    QString Name;
};

// A line chart of up to ten series, plotted point by point in laps of 500 points. Each series is
// scaled by its own maximum: MaxValue lands on the plot area's top row and 0 on its bottom row. A
// point draws one segment onto the plot area's picture; the whole chart is drawn again on a resize,
// on SetSeriesName and at the end of FromString. Its whole state reads and writes as one text
// (ToString / FromString) that the binding keeps in the run parameter DataMember#Tag.
//
// The chart has a plot area ("pic"), the axis maxima ("lblScale", index 0 left and 1 right), the
// "0" marks ("lblOrigin", 0 and 1), a legend entry per named series ("lblLegend", 0 always
// present; the index is the property "index") and tick marks on its own surface. Lengths of the
// layout are in twips.
//
// Errors: the series setters raise 9 "Subscript out of range" for an index outside 0-9 or before
// Init. SetSeriesName, Init, Reset and FromString report a failure to the error handler with the
// source "DOVRegressionTool_Chart_" + member and raise it again unless it was handled; ToString
// reports and answers "". AddPoint, Redraw and Clear skip what they cannot do.
class Chart final : public QWidget, public shell::IChartState {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QString DataMember READ DataMember WRITE SetDataMember)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QString LeftAxisMaxValue READ LeftAxisMaxValue WRITE SetLeftAxisMaxValue)
    Q_PROPERTY(QString RightAxisMaxValue READ RightAxisMaxValue WRITE SetRightAxisMaxValue)

public:
    static constexpr int SeriesCount = 10;
    static constexpr int LapPoints = ChartLaps::LapPoints;

    explicit Chart(shell::IErrorHandler& errObj, QWidget* parent = nullptr);
    ~Chart() override;

    // DrawPoints + 1, called once per generation, after its points: the points of the current lap,
    // 500 once a lap is full and while the generation after it is held, then 2 when the generation
    // after that opens the next lap.
    void IncrementDrawPoints();
    std::int32_t DrawPoints() const { return drawPoints_; }

    QString Tag() const { return tag_; }
    void SetTag(const QString& pValue) { tag_ = pValue; }
    // Always 100, the binding's type code of a chart; the stored value is never read.
    int DataField() const { return 100; }
    void SetDataField(int pValue) { dataField_ = pValue; }
    QString DataMember() const { return dataMember_; }
    void SetDataMember(const QString& pValue) { dataMember_ = pValue; }
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& pValue);
    // A text of five or more characters shows "Max" and reads back whole.
    QString LeftAxisMaxValue() const;
    void SetLeftAxisMaxValue(const QString& pValue);
    QString RightAxisMaxValue() const;
    void SetRightAxisMaxValue(const QString& pValue);

    void SetSeriesColor(std::int32_t pSeries, std::uint32_t pColour);
    void SetSeriesCurrentPoint(std::int32_t pSeries, std::int32_t pCurrentPoint);
    void SetSeriesVisibility(std::int32_t pSeries, bool pShow);
    void SetSeriesMaxValue(std::int32_t pSeries, float pValue);
    // Series 0 names legend entry 0; any other appends a legend entry. Then Redraw.
    void SetSeriesName(std::int32_t pSeries, const QString& pName);

    // Ten empty series, one legend entry, no points; the plot area waits for the next Redraw.
    void Init();
    // Erases the drawing and the tick marks; every value stays.
    void Clear();
    // Restores the chart from its state text; an empty or ill-formed text changes nothing.
    Q_INVOKABLE void FromString(const QString& pVal) override;
    // The state text; "" when it cannot be written.
    Q_INVOKABLE QString ToString() override;
    // Forgets the plotted points; the series keep their set-up.
    void Reset();
    // Stores the point in the series' next slot and draws its segment. The first point after a full
    // lap is held and drawn, at the left edge of a new lap, only with the series' next point. A
    // series that is hidden,
    // a point given as not valid, or a series whose MaxValue gives no finite position draws
    // nothing. Ignored for an index outside 0-9 or before Init.
    void AddPoint(std::int32_t pSeries, float pValue, bool IsValid = true);
    // Lays the chart out and draws every visible series again, closing the gaps of points that
    // were not valid.
    void Redraw();
    // Puts a picture of the chart on the clipboard.
    void EditCopy();

    // The series table; null before Init.
    const ChartSeries* Series(std::int32_t pSeries) const;
    float XStep() const { return xStep_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChartSeries& series(std::int32_t pSeries);
    bool ready() const { return series_ != nullptr; }
    void erasePlot();
    void eraseSurface();
    void layOut();
    void placeLegend();
    void drawSegment(const ChartSeries& s, std::int32_t c);
    void startLap(std::int32_t pSeries);
    void storePoint(ChartSeries& s, float pValue, bool IsValid);
    void forgetHeldPoints();
    void initChart();
    void resetChart();
    void nameSeries(std::int32_t pSeries, const QString& pName);
    void restore(const QString& pVal);
    QString stateText();

    shell::IErrorHandler& errObj_;
    std::unique_ptr<std::array<ChartSeries, SeriesCount>> series_;
    float xStep_ = 0;
    std::int32_t drawPoints_ = 0;
    // The point of each series that follows its full lap, until the next one opens the new lap.
    struct HeldPoint {
        float value = 0;
        bool valid = false;
        bool present = false;
    };
    std::array<HeldPoint, SeriesCount> held_{};
    bool lapHeld_ = false;  // the last generation was held
    QString tag_;
    QString dataMember_;
    int dataField_ = 0;
    QColor backColor_{255, 255, 192};
    QString leftAxisAside_;
    bool leftAxisShowsMax_ = false;

    PlotArea* pic_;
    std::array<QLabel*, 2> lblScale_{};
    std::array<QLabel*, 2> lblOrigin_{};
    QList<QLabel*> lblLegend_;
    QVector<QLine> ticks_;
};

}  // namespace runcontrol
