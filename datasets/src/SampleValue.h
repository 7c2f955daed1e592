#pragma once

#include "datasets/LocaleNumber.h"

#include <QStringView>

// The number a data file holds at (column, row), both from 0; text that is no number raises 41011
// under `source` with the position and the text.
double sampleValue(const LocaleNumber& number, QStringView text, qsizetype column, qsizetype row, const char* source);
