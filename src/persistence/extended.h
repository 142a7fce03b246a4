#pragma once

#include <array>
#include <cstdint>

// The 80-bit x87 extended float of the object records, little-endian: 64-bit mantissa with its
// explicit integer bit, then 15-bit biased exponent and the sign.
namespace QvExtended {

using Bytes = std::array<std::uint8_t, 10>;

// Exact: every double has an extended form.
Bytes FromDouble(double value);
// Rounds to nearest (ties to even) when the extended value has more precision than a double.
double ToDouble(const Bytes &bytes);

}
