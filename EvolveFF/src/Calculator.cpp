/*
 * Computes one built-in function for one sample. The switch handles the arithmetic, rounding,
 * comparison and selection numbers itself; its default branch hands the numbers made of elementary
 * functions to FormValue, and only a number that neither knows is reported.
 */
#include "Calculator.h"

#include "BuiltInForms.h"
#include "EngineOutput.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

double Truth(bool condition)
{
    return condition ? 1.0 : 0.0;
}

void ReportUnknownFunction(Long number)
{
    if constexpr (WithConstants)
        WriteErrorLine("Switch calculadora vazio! - numeroFuncao: " + std::to_string(number));
    else
        WriteErrorLine("Switch calculadora vazio!");
}

}  // namespace

// Intermediate values are doubles, so at extreme arguments a result follows double arithmetic:
// beyond about 1.34e154 functions 27, 28, 36, 37 and 39 overflow in x × x, and beyond about
// ±709.78 function 35 gives NaN.
double calculadora(Long numeroFuncao, const double* args)
{
    // The block kernels promise the same bits for the same arguments, so a changed expression or
    // order of operations here needs the same change there.
    switch (numeroFuncao) {
    case 0:
        return args[0] + args[1];
    case 1:
        return args[0] - args[1];
    case 2:
        return args[0] * args[1];
    case 3:
        return args[0] / args[1];
    // The remainder takes the sign of the dividend: fmod(-7, 3) is -1, not 2.
    case 4:
        return std::fmod(args[0], args[1]);
    case 5:
        return PowerValue(args[0], args[1]);
    case 6:
        return std::sqrt(args[0]);
    case 12:
        return std::floor(args[0]);
    case 13:
        return std::ceil(args[0]);
    case 14:
        return std::fabs(args[0]);
    case 15:
        return 1.0 / args[0];
    case 16:
        return args[0];
    case 17:
        return -args[0];
    case 42:
        return Truth(args[0] < 0.0 || args[1] < 0.0);
    case 43:
        return Truth(args[0] >= 0.0 || args[1] >= 0.0);
    case 44:
        return Truth(args[0] < 0.0 && args[1] < 0.0);
    case 45:
        return Truth(args[0] >= 0.0 && args[1] >= 0.0);
    // With a NaN on either side the comparison fails and the second argument is returned: (NaN, 3)
    // gives 3, (3, NaN) gives NaN. 48 and 49 differ from 46 and 47 only for equal arguments, which
    // shows just in the sign of a zero.
    case 46:
        return args[0] < args[1] ? args[0] : args[1];
    case 47:
        return args[0] > args[1] ? args[0] : args[1];
    case 48:
        return args[0] <= args[1] ? args[0] : args[1];
    case 49:
        return args[0] >= args[1] ? args[0] : args[1];
    case 50:
        return args[0] == args[1] ? args[0] : args[1];
    case 51:
        return args[0] != args[1] ? args[0] : args[1];
    // A NaN argument makes 52 to 56 give 0.0 and 57 give 1.0.
    case 52:
        return Truth(args[0] < args[1]);
    case 53:
        return Truth(args[0] > args[1]);
    case 54:
        return Truth(args[0] <= args[1]);
    case 55:
        return Truth(args[0] >= args[1]);
    case 56:
        return Truth(args[0] == args[1]);
    case 57:
        return Truth(args[0] != args[1]);
    // From here to 69 the arguments are already computed and one is picked. A NaN in the condition
    // picks the last argument, except in 63 and 69, whose != is then true.
    case 58:
        return args[0] < 0.0 ? args[1] : args[2];
    case 59:
        return args[0] > 0.0 ? args[1] : args[2];
    case 60:
        return args[0] <= 0.0 ? args[1] : args[2];
    case 61:
        return args[0] >= 0.0 ? args[1] : args[2];
    case 62:
        return args[0] == 0.0 ? args[1] : args[2];
    case 63:
        return args[0] != 0.0 ? args[1] : args[2];
    case 64:
        return args[0] < args[1] ? args[2] : args[3];
    case 65:
        return args[0] > args[1] ? args[2] : args[3];
    case 66:
        return args[0] <= args[1] ? args[2] : args[3];
    case 67:
        return args[0] >= args[1] ? args[2] : args[3];
    case 68:
        return args[0] == args[1] ? args[2] : args[3];
    case 69:
        return args[0] != args[1] ? args[2] : args[3];
    default:
        // HasForm leaves out 12 to 17, which have their own cases above.
        if (HasForm(numeroFuncao))
            return FormValue(numeroFuncao, args[0]);
        ReportUnknownFunction(numeroFuncao);
        return 0.0;
    }
}

}  // namespace engine
