// Estimates in doubles that size an evaluation or pick its reduction: a logarithm and a
// scaling by a power of two. They are written here, from the bits of the double, so that the
// program needs no maths library: one library fewer for the loader at every start.
#pragma once

#include <bit>
#include <cstdint>

// m 2^e; 0 where that falls below the doubles (an estimate of a value that small is 0).
inline double times_2exp(double m, long e) {
    if (e > 1023) e = 1023; // callers saturate far below; keeps the result finite
    if (e < -1022) {
        if (e < -1022 - 52) return 0;
        m *= 0x1p-52;
        e += 52;
    }
    return m * std::bit_cast<double>(std::uint64_t(1023 + e) << 52);
}

namespace estimates_detail {

constexpr double LN2 = 0.69314718055994530942;

// ln f for 1/sqrt2 <= f <= sqrt2: 2 atanh z with z = (f - 1)/(f + 1), |z| <= 0.172, the
// series to z^23 (the next term is below 2^-60 of the sum).
inline double ln_near_one(double f) {
    const double z = (f - 1) / (f + 1);
    const double z2 = z * z;
    double sum = 1.0 / 23;
    for (int k = 21; k >= 1; k -= 2)
        sum = sum * z2 + 1.0 / k;
    return 2 * z * sum;
}

// m = f 2^k with 1/sqrt2 <= f < sqrt2, for a normal m > 0.
inline double split_near_one(double m, long* k) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
    *k = long((bits >> 52) & 0x7ff) - 1023;
    double f = std::bit_cast<double>((bits & 0xfffffffffffffULL) | (std::uint64_t(1023) << 52));
    if (f > 1.4142135623730951) {
        f *= 0.5;
        ++*k;
    }
    return f;
}

} // namespace estimates_detail

// ln(m 2^e) for a normal m > 0, within a few units of the double's last place.
inline double estimate_ln(double m, long e) {
    long k = 0;
    const double f = estimates_detail::split_near_one(m, &k);
    return estimates_detail::ln_near_one(f) + double(k + e) * estimates_detail::LN2;
}

// log2(m 2^e) for a normal m > 0: exact when m is a power of two.
inline double estimate_log2(double m, long e) {
    long k = 0;
    const double f = estimates_detail::split_near_one(m, &k);
    return estimates_detail::ln_near_one(f) / estimates_detail::LN2 + double(k + e);
}

// The integer nearest x (halves upwards), for |x| below 2^62.
inline std::int64_t nearest_integer(double x) {
    const double up = x + 0.5;
    std::int64_t n = std::int64_t(up);
    if (double(n) > up) --n;
    return n;
}
