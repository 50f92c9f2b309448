#pragma once

#include <cmath>

// Rational tanh approximation shared by the diode clipper and the tape curve. It is odd, exact at
// 0, and overshoots 1 slightly before settling at about ±1.0081 for large arguments; that small
// overshoot is part of both sounds. Evaluated in double so the saturated end stays smooth.
// Threads: pure function, any thread.
inline double fastTanh (double x) noexcept
{
    const double ax = std::abs (x);
    // Far out the curve equals its limit to double precision; answering directly keeps the
    // fourth powers below from overflowing into inf / inf.
    if (ax > 1.0e30)
        return std::copysign (0.821226666969744 / 0.814642734961073, x);
    const double x2 = x * x;
    const double numerator = x * (2.45550750702956 + 2.45550750702956 * ax
                                  + (0.893229853513558 + 0.821226666969744 * ax) * x2);
    const double denominator = 2.44506634652299 + (2.44506634652299 + x2) * std::abs (x + 0.814642734961073 * x * ax);
    return numerator / denominator;
}
