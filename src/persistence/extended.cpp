#include "persistence/extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace QvExtended {

namespace {

constexpr int ExtBias = 16383;
constexpr int DoubleBias = 1023;
constexpr std::uint64_t IntegerBit = std::uint64_t(1) << 63;

}

Bytes FromDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exp = int((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);

    std::uint64_t mantissa = 0;
    int biased = 0;
    if (exp == 0x7FF) {
        biased = 0x7FFF;
        // Infinity keeps only the integer bit, and a NaN keeps its payload moved up to the top of
        // the mantissa.
        mantissa = IntegerBit | (frac << 11);
    } else if (exp != 0) {
        // For example, 1.0 has exp 1023, giving biased 16383 and mantissa 0x8000000000000000.
        biased = exp - DoubleBias + ExtBias;
        mantissa = IntegerBit | (frac << 11);
    } else if (frac != 0) {
        // Subnormal double: normalise, the extended range holds it as a normal number.
        const int top = 63 - std::countl_zero(frac);
        mantissa = frac << (63 - top);
        biased = ExtBias - 1074 + top;
    }

    Bytes out {};
    for (int i = 0; i < 8; ++i)
        out[i] = std::uint8_t(mantissa >> (8 * i));
    const unsigned signExp = (negative ? 0x8000u : 0u) | unsigned(biased);
    out[8] = std::uint8_t(signExp);
    out[9] = std::uint8_t(signExp >> 8);
    return out;
}

double ToDouble(const Bytes &bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const unsigned signExp = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int biased = int(signExp & 0x7FFF);
    const double sign = negative ? -1.0 : 1.0;

    if (biased == 0x7FFF) {
        // The integer bit is shifted out, so only an all-zero fraction means infinity.
        if ((mantissa << 1) == 0)
            return sign * std::numeric_limits<double>::infinity();
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    }
    if (mantissa == 0)
        return sign * 0.0;

    // value = mantissa * 2^e; denormal extended numbers use the exponent of the smallest normal.
    int e = (biased == 0 ? 1 : biased) - ExtBias - 63;
    // After normalising, the leading bit sits at position 63, so the value is mantissa * 2^e with
    // mantissa at least 2^63.
    const int lead = std::countl_zero(mantissa);
    mantissa <<= lead;
    e -= lead;

    const int leadExponent = e + 63;
    if (leadExponent > DoubleBias)
        return sign * std::numeric_limits<double>::infinity();
    // Bits of the mantissa below the quantum of the double that receives it.
    const int shift = leadExponent >= 1 - DoubleBias ? 11 : -1074 - e;
    // With the top bit at 63, a shift of 65 or more leaves the value below half the smallest
    // subnormal, so it rounds to zero.
    if (shift > 64)
        return sign * 0.0;

    std::uint64_t q = 0;
    // A 64-bit shift by 64 is undefined in C++. Exactly half the smallest subnormal ties to even
    // zero, and anything above rounds up to it.
    if (shift == 64) {
        q = mantissa > IntegerBit ? 1 : 0;
    } else {
        q = mantissa >> shift;
        const std::uint64_t rem = mantissa & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        // This rounds half to even. A carry up to 2^53 is still exact, and ldexp turns an overflow
        // into infinity.
        if (rem > half || (rem == half && (q & 1)))
            ++q;
    }
    return sign * std::ldexp(double(q), e + shift);
}

}
