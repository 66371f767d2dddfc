#include <cmath>
#include <cstdlib>

#include "demo/effects.h"

float RandomUpTo(float limit) {
    // Fifteen bits, whatever the library's own range, so the result stays within the limit.
    const int value = std::rand() % 32768;
    return static_cast<float>(value) * limit / 32767;
}

SuperformulaPoint Superformula(double m, double n1, double n2, double n3, double phi) {
    const double a = 1, b = 1;
    const double t1 = std::pow(std::fabs(std::cos(m * phi / 4) / a), n2);
    const double t2 = std::pow(std::fabs(std::sin(m * phi / 4) / b), n3);
    const double r = std::pow(t1 + t2, 1 / n1);
    if (std::fabs(r) == 0) return {0, 0};
    return {std::cos(phi) / r, std::sin(phi) / r};
}
