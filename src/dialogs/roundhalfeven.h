#pragma once

#include <QtGlobal>

namespace QvMath {

// numerator / denominator rounded to the nearest integer, halves to the even neighbour; the
// denominator must be positive. Exact, where floating point would blur the halves.
inline qint64 RoundHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient % 2) != 0))
        ++quotient;
    return quotient;
}

}
