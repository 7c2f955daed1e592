/*
 * Turns an alignment code into Qt flags.
 */
#include "FlexAlignment.h"

Qt::Alignment flexAlignment(int code, bool isNumber)
{
    if (code < 0 || code >= GeneralAlignment)
        return (isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Code 5 gives 5 / 3 = 1, centre, and 5 % 3 = 2, bottom.
    return horizontal[code / 3] | vertical[code % 3];
}
