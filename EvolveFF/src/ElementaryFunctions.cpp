#include "ElementaryFunctions.h"

#include "ElementaryVectors.h"

namespace engine {

// The scalar form is the vector form of one lane.
double ElementaryValue(Elementary f, double x)
{
    double value = 0.0;
    ElementaryVectors<1>::map(f, &x, &value, 1);
    return value;
}

double PowerValue(double x, double y)
{
    double value = 0.0;
    ElementaryVectors<1>::power(&x, &y, &value, 1);
    return value;
}

}  // namespace engine
