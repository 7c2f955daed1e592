#include "Calculator.h"

#include "EngineOutput.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

double Sign(double x)
{
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

double HalfPi()
{
    return 2.0 * std::atan(1.0);
}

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
    switch (numeroFuncao) {
    case 0:
        return args[0] + args[1];
    case 1:
        return args[0] - args[1];
    case 2:
        return args[0] * args[1];
    case 3:
        return args[0] / args[1];
    case 4:
        return std::fmod(args[0], args[1]);
    case 5:
        return std::pow(args[0], args[1]);
    case 6:
        return std::sqrt(args[0]);
    case 7:
        return std::exp(args[0]);
    case 8:
        return std::pow(10.0, args[0]);
    case 9:
        return std::log(args[0]);
    case 10:
        return std::log10(args[0]);
    case 11:
        return 1.0 / (1.0 + std::exp(-args[0]));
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
    case 18:
        return std::sin(args[0]);
    case 19:
        return std::cos(args[0]);
    case 20:
        return std::tan(args[0]);
    case 21:
        return 1.0 / std::sin(args[0]);
    case 22:
        return 1.0 / std::cos(args[0]);
    case 23:
        return 1.0 / std::tan(args[0]);
    case 24:
        return std::asin(args[0]);
    case 25:
        return std::acos(args[0]);
    case 26:
        return std::atan(args[0]);
    case 27: {
        const double x = args[0];
        return std::atan(x / std::sqrt(x * x - 1.0)) + (Sign(x) - 1.0) * HalfPi();
    }
    case 28: {
        const double x = args[0];
        return std::atan(x / std::sqrt(x * x - 1.0)) + Sign(x) * HalfPi();
    }
    case 29:
        return std::atan(args[0]) + HalfPi();
    case 30:
        return std::sinh(args[0]);
    case 31:
        return std::cosh(args[0]);
    case 32:
        return std::tanh(args[0]);
    case 33:
        return 2.0 / (std::exp(args[0]) - std::exp(-args[0]));
    case 34:
        return 2.0 / (std::exp(args[0]) + std::exp(-args[0]));
    case 35: {
        const double ex = std::exp(args[0]);
        const double emx = std::exp(-args[0]);
        return (ex + emx) / (ex - emx);
    }
    case 36: {
        const double x = args[0];
        return std::log(x + std::sqrt(x * x + 1.0));
    }
    case 37: {
        const double x = args[0];
        return std::log(x + std::sqrt(x * x - 1.0));
    }
    case 38: {
        const double x = args[0];
        return 0.5 * std::log((1.0 + x) / (1.0 - x));
    }
    case 39: {
        const double x = args[0];
        return std::log((Sign(x) * std::sqrt(x * x + 1.0) + 1.0) / x);
    }
    case 40: {
        const double x = args[0];
        return std::log((std::sqrt(1.0 - x * x) + 1.0) / x);
    }
    case 41: {
        const double x = args[0];
        return 0.5 * std::log((x + 1.0) / (x - 1.0));
    }
    case 42:
        return Truth(args[0] < 0.0 || args[1] < 0.0);
    case 43:
        return Truth(args[0] >= 0.0 || args[1] >= 0.0);
    case 44:
        return Truth(args[0] < 0.0 && args[1] < 0.0);
    case 45:
        return Truth(args[0] >= 0.0 && args[1] >= 0.0);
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
        ReportUnknownFunction(numeroFuncao);
        return 0.0;
    }
}

}  // namespace engine
