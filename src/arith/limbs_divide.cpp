// Division by a divisor made ready once (the powers, used again and again): Knuth's
// algorithm D on the rows of either kernel set.
#include "arith/limbs.h"

#include <cassert>

#include "arith/library.h"

// 1 / d for a normalised d (top bit set), as floor((2^128 - 1) / d) - 2^64: one hardware
// division where there is one.
static Limb reciprocal(Limb d) {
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
static inline Limb divide_wide(Limb hi, Limb lo, Limb d, Limb v, Limb* rem) {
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

void limbs_prepare_divisor(LimbDivisor* d, Limb* normalised, const Limb* b, int nb) {
    int s = __builtin_clzll(b[nb - 1]);
    for (int i = nb - 1; i > 0; i--)
        normalised[i] = s ? (b[i] << s) | (b[i - 1] >> (64 - s)) : b[i];
    normalised[0] = b[0] << s;
    d->limbs = normalised;
    d->n = nb;
    d->shift = s;
    d->inverse = reciprocal(normalised[nb - 1]);
}

// The dividend shifted left by s bits into an (na + 1 limbs).
static void shift_dividend(Limb* an, const Limb* a, int na, int s) {
    an[na] = s ? a[na - 1] >> (64 - s) : 0;
    for (int i = na - 1; i > 0; i--)
        an[i] = s ? (a[i] << s) | (a[i - 1] >> (64 - s)) : a[i];
    an[0] = a[0] << s;
}

// a >> drop, shifted left by s, into an (n + 1 limbs; n: the limbs of a >> drop): both
// shifts in one pass, a shift of a by drop - s with the low s bits cleared.
static void shift_dividend_dropping(Limb* an, int n, const Limb* a, int na, int drop, int s) {
    int t = drop - s;
    if (t >= 0) {
        int limbs = t / 64, bits = t % 64, i = 0;
        const Limb* from = a + limbs;
        int whole = na - limbs - 1; // limbs of an with both source limbs in a
        if (whole > n + 1) whole = n + 1;
        if (bits)
            for (; i < whole; i++)
                an[i] = (from[i] >> bits) | (from[i + 1] << (64 - bits));
        else
            for (; i < whole; i++)
                an[i] = from[i];
        for (; i <= n; i++)
            an[i] = i + limbs < na ? from[i] >> bits : 0;
    } else {
        int u = -t; // 1..63: drop >= 0 and s < 64; 1 <= n <= na
        an[n] = (n < na ? a[n] << u : 0) | (a[n - 1] >> (64 - u));
        for (int i = n - 1; i >= 1; i--)
            an[i] = (a[i] << u) | (a[i - 1] >> (64 - u));
        an[0] = a[0] << u;
    }
    an[0] &= ~Limb(0) << s;
}

// Knuth, TAOCP vol. 2, 4.3.1, algorithm D, on 64-bit limbs, from D2 on: the dividend an
// (n + 1 limbs, the top one what the normalising shift carried out) is divided by d; the
// quotient's n - nb + 1 limbs go to q and the normalised remainder stays in an[0 .. nb).
static void divide_normalised(Limb* q, Limb* an, int n, const LimbDivisor* d) {
    int nb = d->n;
    if (nb == 1) {
        Limb dn = d->limbs[0], v = d->inverse, rem = an[n];
        for (int i = n - 1; i >= 0; i--)
            q[i] = divide_wide(rem, an[i], dn, v, &rem);
        an[0] = rem;
        an[1] = 0; // the top of the window, as the loop below leaves it
        return;
    }
    const Limb* bn = d->limbs;
    Limb btop = bn[nb - 1], bnext = bn[nb - 2], v = d->inverse;
    for (int j = n - nb; j >= 0; j--) {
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
        while (!rhat_overflow && Wide(qhat) * bnext > ((Wide(rhat) << 64) | an[j + nb - 2])) {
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
}

// D8: unnormalise the remainder.
static void unnormalise_remainder(Limb* r, const Limb* an, int nb, int s) {
    for (int i = 0; i < nb; i++)
        r[i] = s ? (an[i] >> s) | (an[i + 1] << (64 - s)) : an[i];
}

// By one limb, the dividend shifted on the fly by the divisor's normalising shift.
static void divide_by_limb(Limb* q, Limb* r, const Limb* a, int na, const LimbDivisor* d) {
    int s = d->shift;
    Limb dn = d->limbs[0], v = d->inverse;
    Limb rem = s ? a[na - 1] >> (64 - s) : 0;
    for (int i = na - 1; i >= 0; i--) {
        Limb lo = s ? (a[i] << s) | (i > 0 ? a[i - 1] >> (64 - s) : 0) : a[i];
        q[i] = divide_wide(rem, lo, dn, v, &rem);
    }
    r[0] = rem >> s;
}

Limb limbs_divide_by_limb(Limb* q, const Limb* a, int n, const LimbDivisor* d) {
    assert(d->n == 1 && n >= 1);
    Limb rest = 0;
    divide_by_limb(q, &rest, a, n, d);
    return rest;
}

// D1, normalising the divisor, is done by limbs_prepare_divisor.
void limbs_divide_prepared(Limb* q, Limb* r, const Limb* a, int na, const LimbDivisor* d) {
    assert(d->n >= 1 && na >= d->n);
    if (d->n == 1) {
        divide_by_limb(q, r, a, na, d);
        return;
    }
    Limb* an = mp_library.scratch.dividend;
    shift_dividend(an, a, na, d->shift);
    divide_normalised(q, an, na, d);
    unnormalise_remainder(r, an, d->n, d->shift);
}

int limbs_divide_prepared_dropping(Limb* q, Limb* r, const Limb* a, int na, int drop,
                                   const LimbDivisor* d) {
    int top = 64 * (na - 1) + (a[na - 1] ? 64 - __builtin_clzll(a[na - 1]) : 0);
    int n = top > drop ? (top - drop + 63) / 64 : 1;
    assert(d->n >= 1 && n >= d->n && n <= LIMBS_MAX);
    Limb* an = mp_library.scratch.dividend;
    shift_dividend_dropping(an, n, a, na, drop, d->shift);
    divide_normalised(q, an, n, d);
    unnormalise_remainder(r, an, d->n, d->shift);
    return n - d->n + 1;
}
