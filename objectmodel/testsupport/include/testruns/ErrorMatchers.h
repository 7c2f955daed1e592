#pragma once

#include "utilities/NumberedError.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

// Runs `call` and checks that it raises the numbered error with that number, source and description.
inline void expectNumberedError(const std::function<void()>& call, long number, const QString& source,
                                const QString& description)
{
    try {
        call();
        ADD_FAILURE() << "no error raised, expected " << number;
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.source(), source);
        EXPECT_EQ(error.description(), description);
    }
}

inline long errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NumberedError& error) {
        return error.number();
    }
    return 0;
}
