// Division by a divisor made ready once (the powers, used again and again): Knuth's
// algorithm D on the rows of either kernel set.
#include "arith/limbs.h"

#include <cassert>

#include "arith/library.h"

// 1 / d for a normalised d (top bit set), as floor((2^128 - 1) / d) - 2^64: one hardware
// division where there is one.
static Limb reciprocal(Limb d)
{
#if defined(__x86_64__)
    Limb q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(~Limb(0)), "d"(~d), "rm"(d));
    return q;
#else
    return Limb(((Wide(~d) << 64) | ~Limb(0)) / d);
#endif
}

// (hi:lo) / d with hi < d and d normalised, by multiplying with its reciprocal v (Moller and
// Granlund, "Improved division by invariant integers", algorithm 4).
static inline Limb divide_wide(Limb hi, Limb lo, Limb d, Limb v, Limb* rem)
{
    Wide p = Wide(v) * hi + ((Wide(hi) << 64) | lo);
    Limb q = Limb(p >> 64) + 1, low = Limb(p);
    Limb r = lo - q * d;
    if (r > low) {
        q--;
        r += d;
    }
    if (r >= d) {
        q++;
        r -= d;
    }
    *rem = r;
    return q;
}

void limbs_prepare_divisor(LimbDivisor* d, Limb* normalised, const Limb* b, int nb)
{
    int s = __builtin_clzll(b[nb - 1]);
    for (int i = nb - 1; i > 0; i--) normalised[i] = s ? (b[i] << s) | (b[i - 1] >> (64 - s)) : b[i];
    normalised[0] = b[0] << s;
    d->limbs = normalised;
    d->n = nb;
    d->shift = s;
    d->inverse = reciprocal(normalised[nb - 1]);
}

// The dividend shifted left by s bits into an (na + 1 limbs).
static void shift_dividend(Limb* an, const Limb* a, int na, int s)
{
    an[na] = s ? a[na - 1] >> (64 - s) : 0;
    for (int i = na - 1; i > 0; i--) an[i] = s ? (a[i] << s) | (a[i - 1] >> (64 - s)) : a[i];
    an[0] = a[0] << s;
}

static void divide_by_limb(Limb* q, Limb* r, const Limb* a, int na, const LimbDivisor* d)
{
    // The dividend is shifted on the fly by the divisor's normalising shift.
    int s = d->shift;
    Limb dn = d->limbs[0], v = d->inverse;
    Limb rem = s ? a[na - 1] >> (64 - s) : 0;
    for (int i = na - 1; i >= 0; i--) {
        Limb lo = s ? (a[i] << s) | (i > 0 ? a[i - 1] >> (64 - s) : 0) : a[i];
        q[i] = divide_wide(rem, lo, dn, v, &rem);
    }
    r[0] = rem >> s;
}

// Knuth, TAOCP vol. 2, 4.3.1, algorithm D, on 64-bit limbs; D1 (normalising the divisor) is
// done by limbs_prepare_divisor.
void limbs_divide_prepared(Limb* q, Limb* r, const Limb* a, int na, const LimbDivisor* d)
{
    int nb = d->n, s = d->shift;
    assert(nb >= 1 && na >= nb);
    if (nb == 1) {
        divide_by_limb(q, r, a, na, d);
        return;
    }
    const Limb* bn = d->limbs;
    Limb* an = mp_library.scratch.dividend;
    shift_dividend(an, a, na, s);
    Limb btop = bn[nb - 1], bnext = bn[nb - 2], v = d->inverse;
    for (int j = na - nb; j >= 0; j--) {
        // D3: estimate the quotient limb from the top two limbs of the window.
        Limb qhat, rhat;
        bool rhat_overflow = false;
        if (an[j + nb] >= btop) {
            qhat = ~Limb(0);
            rhat = an[j + nb - 1] + btop;
            rhat_overflow = rhat < btop;
        } else {
            qhat = divide_wide(an[j + nb], an[j + nb - 1], btop, v, &rhat);
        }
        while (!rhat_overflow &&
               Wide(qhat) * bnext > ((Wide(rhat) << 64) | an[j + nb - 2])) {
            qhat--;
            rhat += btop;
            rhat_overflow = rhat < btop;
        }
        // D4: multiply and subtract.
        Limb borrow = limbs_submul_1(an + j, bn, nb, qhat);
        Limb top = an[j + nb];
        an[j + nb] = top - borrow;
        // D5, D6: test the remainder; add back when the estimate was one too large.
        if (top < borrow) {
            qhat--;
            an[j + nb] += limbs_add_n(an + j, bn, nb);
        }
        q[j] = qhat;
    }
    // D8: unnormalise the remainder.
    for (int i = 0; i < nb; i++) r[i] = s ? (an[i] >> s) | (an[i + 1] << (64 - s)) : an[i];
}
