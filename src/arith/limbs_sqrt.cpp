// The integer square root on our own kernels: Newton's iteration x <- (x + a/x) / 2 from a
// start above the root, which decreases to floor(sqrt(a)) and stops there.
#include <cassert>
#include <cmath>
#include <cstring>

#include "arith/limbs.h"

static Limb quotient[LIMBS_MAX + 1], left_over[LIMBS_MAX + 1], sum[LIMBS_MAX + 1];
// The root as it is built: the start may be a limb or two longer than the room of s.
static Limb root[LIMBS_MAX + 3];

// A start at least the root: the top bits of a as a double D, a < (D + 1) 2^S with S even,
// so sqrt(a) < (sqrt(D) + 1) 2^(S/2); the double's root is rounded up by a margin.
static int start_above(Limb* x, const Limb* a, int na) {
    const int top = 64 - __builtin_clzll(a[na - 1]);
    long bits = 64L * (na - 1) + top;
    long shift = bits > 62 ? bits - 62 : 0;
    if (shift % 2) ++shift;
    // D = floor(a / 2^shift), below 2^63
    const long whole = shift / 64;
    const int part = int(shift % 64);
    Limb d = a[whole] >> part;
    if (part && whole + 1 < na) d |= a[whole + 1] << (64 - part);
    const double root = std::sqrt(double(d)) * (1 + 1e-12) + 2;
    const int xn = int((shift / 2 + 32) / 64) + 2;
    std::memset(x, 0, sizeof(Limb) * xn);
    const Limb r = Limb(root);
    const long at = shift / 2;
    x[at / 64] |= r << (at % 64);
    if (at % 64) x[at / 64 + 1] |= r >> (64 - at % 64);
    return limbs_trim(x, xn);
}

static bool less_than(const Limb* a, int an, const Limb* b, int bn) {
    if (an != bn) return an < bn;
    for (int i = an - 1; i >= 0; --i)
        if (a[i] != b[i]) return a[i] < b[i];
    return false;
}

int limbs_sqrt(Limb* s, const Limb* a, int na) {
    assert(na >= 1 && a[na - 1] != 0 && na <= LIMBS_MAX);
    Limb* x = root;
    int xn = start_above(x, a, na);
    for (;;) {
        if (xn > na) break; // only for a below the start's margin: a of one limb
        limbs_divide(quotient, left_over, a, na, x, xn);
        const int qn = limbs_trim(quotient, na - xn + 1);
        const int m = (xn > qn ? xn : qn) + 1;
        std::memset(sum, 0, sizeof(Limb) * m);
        std::memcpy(sum, x, sizeof(Limb) * xn);
        Limb carry = limbs_add_n(sum, quotient, qn);
        for (int i = qn; carry != 0 && i < m; ++i) { // x may be longer than a/x
            sum[i] += carry;
            carry = sum[i] == 0;
        }
        for (int i = 0; i < m; ++i)
            sum[i] = (sum[i] >> 1) | (i + 1 < m ? sum[i + 1] << 63 : 0);
        const int sn = limbs_trim(sum, m);
        if (!less_than(sum, sn, x, xn)) break;
        std::memcpy(x, sum, sizeof(Limb) * sn);
        xn = sn;
    }
    if (xn > na) { // a single small limb: its root by doubles, corrected
        Limb r = Limb(std::sqrt(double(a[0])));
        while (Wide(r) * r > a[0])
            --r;
        while (Wide(r + 1) * (r + 1) <= a[0])
            ++r;
        x[0] = r;
        xn = 1;
    }
    std::memcpy(s, x, sizeof(Limb) * xn); // the root fits the room: (na + 1) / 2 limbs
    return xn;
}
