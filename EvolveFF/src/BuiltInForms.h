#pragma once

// The built-in functions of one argument made of elementary functions (ElementaryFunctions.h):
// each is one or two elementary values of arguments made from x, finished with x. calculadora
// computes them sample by sample and the block kernels over blocks, from this one table, with the
// same IEEE operations in the same order, so both give the same bits.

#include "ElementaryFunctions.h"
#include "EngineDefs.h"

#include <cmath>
#include <numbers>

namespace engine {

// Built-in `number` on x is finish(x, f(firstArgument(x)), f(secondArgument(x))) for its elementary
// function f, the second value only where `second` is true.
struct BuiltInForm {
    Elementary function;
    double (*firstArgument)(double x);
    double (*finish)(double x, double first, double second);
    bool second = false;
    double (*secondArgument)(double x) = nullptr;
};

namespace forms {

inline constexpr double HalfPi = std::numbers::pi / 2;

inline double Sign(double x)
{
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

inline double Same(double x)
{
    return x;
}

inline double Negated(double x)
{
    return -x;
}

inline double Value(double, double e, double)
{
    return e;
}

inline double Reciprocal(double, double e, double)
{
    return 1.0 / e;
}

inline double Half(double, double e, double)
{
    return 0.5 * e;
}

// sinh x or cosh x (`e`, SLEEF's) where it is finite: SLEEF's value overflows from |x| > 710 on,
// before the exact one does (|x| > 710.4758…); there e^(|x| − 1) × e/2 gives it within 2 ULP,
// |x| − 1 being exact.
inline double BeyondSleefOverflow(double x, double e)
{
    constexpr double LastFinite = 710.4758600739439;
    constexpr double HalfE = std::numbers::e / 2;
    if (!std::isinf(e) || !(std::fabs(x) <= LastFinite))
        return e;
    return std::copysign(ElementaryValue(Elementary::Exp, std::fabs(x) - 1.0) * HalfE, e);
}

inline double HyperbolicValue(double x, double e, double)
{
    return BeyondSleefOverflow(x, e);
}

// x / √(x² − 1), the tangent of arcsec x.
inline double SecantTangent(double x)
{
    return x / std::sqrt(x * x - 1.0);
}

}  // namespace forms

// Whether built-in `number` is made of elementary functions.
constexpr bool HasForm(Long number)
{
    return number >= 7 && number <= 41 && !(number >= 12 && number <= 17);
}

// The form of built-in `number` (HasForm(number)).
constexpr BuiltInForm FormOf(Long number)
{
    using namespace forms;
    using E = Elementary;
    switch (number) {
    case 7:
        return {E::Exp, Same, Value};
    case 8:
        return {E::TenTo, Same, Value};
    case 9:
        return {E::Log, Same, Value};
    case 10:
        return {E::Log10, Same, Value};
    case 11:  // 1 / (1 + e^−x)
        return {E::Exp, Negated, [](double, double e, double) { return 1.0 / (1.0 + e); }};
    case 18:
        return {E::Sin, Same, Value};
    case 19:
        return {E::Cos, Same, Value};
    case 20:
        return {E::Tan, Same, Value};
    case 21:
        return {E::Sin, Same, Reciprocal};
    case 22:
        return {E::Cos, Same, Reciprocal};
    case 23:
        return {E::Tan, Same, Reciprocal};
    case 24:
        return {E::Asin, Same, Value};
    case 25:
        return {E::Acos, Same, Value};
    case 26:
        return {E::Atan, Same, Value};
    case 27:  // atan(x / √(x² − 1)) + (sgn x − 1) π/2
        return {E::Atan, SecantTangent, [](double x, double e, double) { return e + (Sign(x) - 1.0) * HalfPi; }};
    case 28:  // atan(x / √(x² − 1)) + sgn x π/2
        return {E::Atan, SecantTangent, [](double x, double e, double) { return e + Sign(x) * HalfPi; }};
    case 29:  // atan x + π/2
        return {E::Atan, Same, [](double, double e, double) { return e + HalfPi; }};
    case 30:
        return {E::Sinh, Same, HyperbolicValue};
    case 31:
        return {E::Cosh, Same, HyperbolicValue};
    case 32:
        return {E::Tanh, Same, Value};
    case 33:  // 2 / (e^x − e^−x)
        return {E::Exp, Same, [](double, double ex, double emx) { return 2.0 / (ex - emx); }, true, Negated};
    case 34:  // 2 / (e^x + e^−x)
        return {E::Exp, Same, [](double, double ex, double emx) { return 2.0 / (ex + emx); }, true, Negated};
    case 35:  // (e^x + e^−x) / (e^x − e^−x)
        return {E::Exp, Same, [](double, double ex, double emx) { return (ex + emx) / (ex - emx); }, true, Negated};
    case 36:  // ln(x + √(x² + 1))
        return {E::Log, [](double x) { return x + std::sqrt(x * x + 1.0); }, Value};
    case 37:  // ln(x + √(x² − 1))
        return {E::Log, [](double x) { return x + std::sqrt(x * x - 1.0); }, Value};
    case 38:  // ln((1 + x) / (1 − x)) / 2
        return {E::Log, [](double x) { return (1.0 + x) / (1.0 - x); }, Half};
    case 39:  // ln((sgn x √(x² + 1) + 1) / x)
        return {E::Log, [](double x) { return (Sign(x) * std::sqrt(x * x + 1.0) + 1.0) / x; }, Value};
    case 40:  // ln((√(1 − x²) + 1) / x)
        return {E::Log, [](double x) { return (std::sqrt(1.0 - x * x) + 1.0) / x; }, Value};
    default:  // 41: ln((x + 1) / (x − 1)) / 2
        return {E::Log, [](double x) { return (x + 1.0) / (x - 1.0); }, Half};
    }
}

// Built-in `number` (HasForm(number)) on x, sample by sample.
inline double FormValue(Long number, double x)
{
    const BuiltInForm form = FormOf(number);
    const double first = ElementaryValue(form.function, form.firstArgument(x));
    const double second = form.second ? ElementaryValue(form.function, form.secondArgument(x)) : 0.0;
    return form.finish(x, first, second);
}

}  // namespace engine
