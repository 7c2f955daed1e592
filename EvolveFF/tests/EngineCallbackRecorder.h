#pragma once

// Callbacks for engine tests that record every call in order. The engine's callbacks carry no
// user data, so they write into one recorder per process; each test starts with Reset().

#include "EvolveFF/EngineApi.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

struct ProgressCall {
    double bestFitness = 0.0;
    double averageFitness = 0.0;
    double bestRSquare = 0.0;
    double maxFitness = 0.0;
    int32_t generation = 0;
    std::array<int32_t, 4> counts{};  // TP, FN, FP, TN
};

struct SampleCall {
    int32_t index = 0;
    double output = 0.0;
    int32_t undefined = 0;
};

struct CallbackRecorder {
    // Every call by name in order: "init", "generation", "runDone", "testingStarts", "sample",
    // "testingDone".
    std::vector<std::string> events;
    std::vector<ProgressCall> init;
    std::vector<ProgressCall> generations;
    std::vector<SampleCall> samples;
    std::vector<std::array<double, 3>> testingDone;
    // The host clears the continue flag when these answer true; none stops by default.
    std::function<bool(const ProgressCall&)> stopInit;
    std::function<bool(const ProgressCall&)> stopGeneration;
    std::function<bool(const SampleCall&)> stopSample;
    std::function<void()> onRunDone;
    // The value a callback that lets the engine go on leaves in the flag (any non-zero value).
    int32_t goOnFlag = 1;

    size_t count(const std::string& event) const
    {
        size_t n = 0;
        for (const std::string& e : events)
            n += e == event ? 1 : 0;
        return n;
    }
};

inline CallbackRecorder& Recorder()
{
    static CallbackRecorder recorder;
    return recorder;
}

inline CallbackRecorder& Reset()
{
    return Recorder() = CallbackRecorder{};
}

namespace detail {
inline void Answer(bool stop, int32_t* flag)
{
    *flag = stop ? 0 : Recorder().goOnFlag;
}

// Appends a progress call to `calls` and answers by `stop`.
inline void RecordProgress(const char* event, std::vector<ProgressCall>& calls,
                           const std::function<bool(const ProgressCall&)>& stop, const ProgressCall& call,
                           int32_t* flag)
{
    Recorder().events.push_back(event);
    calls.push_back(call);
    Answer(stop && stop(call), flag);
}
}  // namespace detail

inline void RecordInit(double best, double average, double rSquare, double max, int32_t generation, int32_t tp,
                       int32_t fn, int32_t fp, int32_t tn, int32_t* flag)
{
    CallbackRecorder& r = Recorder();
    detail::RecordProgress("init", r.init, r.stopInit, {best, average, rSquare, max, generation, {tp, fn, fp, tn}},
                           flag);
}

inline void RecordGeneration(double best, double average, double rSquare, double max, int32_t generation, int32_t tp,
                             int32_t fn, int32_t fp, int32_t tn, int32_t* flag)
{
    CallbackRecorder& r = Recorder();
    detail::RecordProgress("generation", r.generations, r.stopGeneration,
                           {best, average, rSquare, max, generation, {tp, fn, fp, tn}}, flag);
}

inline void RecordRunDone()
{
    Recorder().events.push_back("runDone");
    if (Recorder().onRunDone)
        Recorder().onRunDone();
}

inline void RecordTestingStarts()
{
    Recorder().events.push_back("testingStarts");
}

inline void RecordSample(int32_t index, double output, int32_t undefined, int32_t* flag)
{
    CallbackRecorder& r = Recorder();
    r.events.push_back("sample");
    r.samples.push_back({index, output, undefined});
    detail::Answer(r.stopSample && r.stopSample(r.samples.back()), flag);
}

inline void RecordTestingDone(double fitness, double rSquare, double maxFitness)
{
    Recorder().events.push_back("testingDone");
    Recorder().testingDone.push_back({fitness, rSquare, maxFitness});
}

}  // namespace enginetest
