#pragma once

#include "odbctest/TickWatch.h"

#include <QString>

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

// Whether a connect to a stand-in, watched by pWatch from its start, was given up at the login
// timeout of pSeconds with the window's thread free all along: not before the time-out, and
// before a second one could have passed, however slowly a busy machine gets there.
::testing::AssertionResult givenUpAtTheLoginTimeout(const TickWatch& pWatch, int pSeconds = 15);

// Skips the calling test, saying why, when the data source pSource (a stand-in's) cannot be had:
// its driver is not installed or the stand-ins do not listen.
#define SILENT_SOURCE_OR_SKIP(pSource)                                                                                 \
    if (QString silentWhy; !odbctest::silentSourceReady(pSource, &silentWhy))                                          \
    GTEST_SKIP() << silentWhy.toStdString()
bool silentSourceReady(const QString& pSource, QString* pWhy);

}  // namespace odbctest
