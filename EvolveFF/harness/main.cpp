/*
 * Runs the console test driver and returns its result as the exit code.
 */
#include "ConsoleTestDriver.h"

int main()
{
    return engine::ConsoleTestDriver();
}
