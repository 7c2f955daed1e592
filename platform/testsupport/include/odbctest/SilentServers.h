#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

namespace odbctest {

// Local stand-ins of a server that never answers, on 127.0.0.1, listening from the sandbox's start
// (OdbcSandbox::get) where the PostgreSQL or MariaDB ODBC driver is installed. The data sources
// "qelpghung" and "qelmahung" (those drivers) name the one that takes every connection and never
// says a word; "qelpgdeaf" and "qelmadeaf" the one whose queue of connections is full and never
// taken from, so that a new connection is never taken up (its handshake gets no answer).
class SilentServers {
public:
    // The ports, 0 before the sandbox named them.
    static int acceptingPort();
    static int deafPort();
    // Closes every connection that the accepting stand-in took, so that the drivers waiting in
    // them return; it goes on taking new ones.
    static void hangUp();
    // The stand-ins listening, or the reason why not.
    static bool listening(QString* pWhy);

    // Starts both on free ports; for the sandbox.
    static void start();
};

// The window's thread watched while something waits: a 20 ms timer keeps the longest gap between
// its ticks from the start.
class TickWatch {
public:
    TickWatch();
    qint64 elapsed() const { return clock_.elapsed(); }
    // Whether the thread stayed free: the timer never paused 250 ms and fired at least every other
    // tick.
    ::testing::AssertionResult stayedFree() const;

private:
    QElapsedTimer clock_;
    QTimer tick_;
    qint64 lastTick_ = 0;
    qint64 longestGap_ = 0;
    int ticks_ = 0;
};

// Skips the calling test, saying why, when the data source pSource (a stand-in's) cannot be had:
// its driver is not installed or the stand-ins do not listen.
#define SILENT_SOURCE_OR_SKIP(pSource)                                                                                 \
    if (QString silentWhy; !odbctest::silentSourceReady(pSource, &silentWhy))                                          \
    GTEST_SKIP() << silentWhy.toStdString()
bool silentSourceReady(const QString& pSource, QString* pWhy);

}  // namespace odbctest
