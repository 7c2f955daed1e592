#pragma once

#include <Qt>

// The grid's alignment codes: 0 to 8 are left, centre and right, each by top, centre and bottom
// (0 left-top, 1 left-centre, ..., 8 right-bottom); 9, general, puts text to the left and numbers
// to the right, vertically centred. Codes outside 0 .. 9 count as general.
inline constexpr int GeneralAlignment = 9;

Qt::Alignment flexAlignment(int code, bool isNumber);
