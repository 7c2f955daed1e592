/*
 * Takes the place of a panel's host: each event the panel raises is stored with its arguments, in
 * order, for the test to read back. The event methods fill in the fields that match their
 * arguments and pass the event to record, which stores it and then throws the error set for that
 * name by failNext, if there is one. An event that fails is therefore still in the list. The
 * sender is kept as an address, so it may be used only while the panel lives.
 */
#include "shelltest/RecordingPanelHost.h"

#include <gtest/gtest.h>

namespace shelltest {

namespace {

// Sets the two fields common to all events; the others keep their defaults unless the event method
// sets them.
PanelEvent eventOf(const QString& name, shell::IPanel& sender)
{
    PanelEvent event;
    event.name = name;
    event.sender = &sender;
    return event;
}

}  // namespace

// Repeats are kept, so a test can compare the whole sequence of events with one list.
QStringList RecordingPanelHost::names() const
{
    QStringList result;
    for (const PanelEvent& event : events_)
        result.append(event.name);
    return result;
}

// Searches from the newest event back. Without a match the test is marked as failed but goes on
// with a default event.
PanelEvent RecordingPanelHost::last(const QString& pName) const
{
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->name == pName)
            return *it;
    ADD_FAILURE() << "the panel raised no " << pName.toStdString();
    return {};
}

// One error waits for each name: a second call before the event comes replaces the first.
void RecordingPanelHost::failNext(const QString& pName, NumberedError pError)
{
    failures_.insert_or_assign(pName, std::move(pError));
}

void RecordingPanelHost::record(PanelEvent pEvent)
{
    // Copied first, because pEvent is moved from on the next line and the name is still needed for
    // the lookup.
    const QString name = pEvent.name;
    events_.push_back(std::move(pEvent));
    if (auto it = failures_.find(name); it != failures_.end()) {
        // Copied and erased before the throw, so the error strikes once; the next event of that
        // name is only recorded.
        const NumberedError error = it->second;
        failures_.erase(it);
        throw error;
    }
}

void RecordingPanelHost::StatusChanged(shell::IPanel& pSender, const QString& pStatus)
{
    PanelEvent event = eventOf(QStringLiteral("StatusChanged"), pSender);
    event.text = pStatus;
    record(std::move(event));
}

// pRun refers to the caller's own pointer, which is read here and not replaced.
void RecordingPanelHost::ConsistencyBroken(shell::IPanel& pSender, std::shared_ptr<Run>& pRun)
{
    PanelEvent event = eventOf(QStringLiteral("ConsistencyBroken"), pSender);
    event.run = pRun;
    record(std::move(event));
}

void RecordingPanelHost::BeforeRunStarts(shell::IPanel& pSender)
{
    record(eventOf(QStringLiteral("BeforeRunStarts"), pSender));
}

void RecordingPanelHost::RunFinished(shell::IPanel& pSender, const std::shared_ptr<Run>& pRun)
{
    PanelEvent event = eventOf(QStringLiteral("RunFinished"), pSender);
    event.run = pRun;
    record(std::move(event));
}

void RecordingPanelHost::BeforeTestingStarts(shell::IPanel& pSender)
{
    record(eventOf(QStringLiteral("BeforeTestingStarts"), pSender));
}

void RecordingPanelHost::TestingFinishes(shell::IPanel& pSender)
{
    record(eventOf(QStringLiteral("TestingFinishes"), pSender));
}

void RecordingPanelHost::ModelSelected(shell::IPanel& pSender, const QString& pName)
{
    PanelEvent event = eventOf(QStringLiteral("ModelSelected"), pSender);
    event.text = pName;
    record(std::move(event));
}

void RecordingPanelHost::Show(shell::IPanel& pSender, std::optional<int> pStatus)
{
    PanelEvent event = eventOf(QStringLiteral("Show"), pSender);
    event.status = pStatus;
    record(std::move(event));
}

void RecordingPanelHost::Hide(shell::IPanel& pSender, std::optional<int> pStatus)
{
    PanelEvent event = eventOf(QStringLiteral("Hide"), pSender);
    event.status = pStatus;
    record(std::move(event));
}

void RecordingPanelHost::MouseDown(shell::IPanel& pSender, int pButton, int pShift, double pX, double pY)
{
    PanelEvent event = eventOf(QStringLiteral("MouseDown"), pSender);
    event.button = pButton;
    event.shift = pShift;
    event.x = pX;
    event.y = pY;
    record(std::move(event));
}

void RecordingPanelHost::TimeSeriesValuesChanged(shell::IPanel& pSender, const std::shared_ptr<Run>& pRun,
                                                 std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                                                 std::int32_t pTestingSamples, bool& pCancel)
{
    // Set before record, so that the caller has the answer even when record throws. The flag is
    // not reset here and holds for later events too.
    pCancel = cancelTimeSeries;
    PanelEvent event = eventOf(QStringLiteral("TimeSeriesValuesChanged"), pSender);
    event.run = pRun;
    event.embeddingDimension = pEmbeddingDimension;
    event.delayTime = pDelayTime;
    event.testingSamples = pTestingSamples;
    record(std::move(event));
}

void RecordingPanelHost::CreateNewRun(shell::IPanel& pSender)
{
    record(eventOf(QStringLiteral("CreateNewRun"), pSender));
}

void RecordingPanelHost::OpenRun(shell::IPanel& pSender, const QString& pPath)
{
    PanelEvent event = eventOf(QStringLiteral("OpenRun"), pSender);
    event.text = pPath;
    record(std::move(event));
}

}  // namespace shelltest
