#include "arith/limbs.h"

#include <cassert>
#include <cstring>

int limbs_from_words(Limb* out, const Word* w, int n)
{
    int full = n / 4, nl = (n + 3) / 4;
    const Word* p = w + n; // one past the least significant word
    for (int i = 0; i < full; i++, p -= 4)
        out[i] = Limb(p[-1]) | Limb(p[-2]) << 16 | Limb(p[-3]) << 32 | Limb(p[-4]) << 48;
    if (full < nl) {
        Limb v = 0;
        for (int k = 0; p - 1 - k >= w; k++) v |= Limb(p[-1 - k]) << (16 * k);
        out[full] = v;
    }
    return nl;
}

void limbs_to_words(Word* w, int n, const Limb* in, int nl)
{
    int full = n / 4;
    Word* p = w + n;
    for (int i = 0; i < full; i++, p -= 4) {
        Limb v = i < nl ? in[i] : 0;
        p[-1] = Word(v);
        p[-2] = Word(v >> 16);
        p[-3] = Word(v >> 32);
        p[-4] = Word(v >> 48);
    }
    Limb v = full < nl ? in[full] : 0;
    for (int k = 0; p - 1 - k >= w; k++) p[-1 - k] = Word(v >> (16 * k));
}

int limbs_trim(const Limb* a, int n)
{
    while (n > 1 && a[n - 1] == 0) n--;
    return n;
}

int limbs_word_length(const Limb* a, int n)
{
    n = limbs_trim(a, n);
    Limb top = a[n - 1];
    int words = 4 * (n - 1) + 1;
    while (top >> 16) {
        top >>= 16;
        words++;
    }
    return words;
}

// r += b * a over n limbs; returns the limb carried out. The carry chain is kept in
// registers by hand where we can: compilers spill the high half of a 128-bit product.
static inline Limb addmul(Limb* r, const Limb* b, int n, Limb a)
{
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
#if defined(__x86_64__)
        Limb low = a, high;
        __asm__("mulq %[bi]\n\t"
                "addq %[c], %[low]\n\t"
                "adcq $0, %[high]\n\t"
                "addq %[low], %[ri]\n\t"
                "adcq $0, %[high]"
                : [low] "+&a"(low), [high] "=&d"(high), [ri] "+m"(r[i])
                : [bi] "rm"(b[i]), [c] "r"(carry)
                : "cc");
        carry = high;
#else
        Wide p = Wide(a) * b[i] + r[i] + carry;
        r[i] = Limb(p);
        carry = Limb(p >> 64);
#endif
    }
    return carry;
}

void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb)
{
    std::memset(r, 0, sizeof(Limb) * (na + nb));
    for (int i = 0; i < na; i++) {
        Limb ai = a[i];
        if (ai == 0) continue;
        r[i + nb] = addmul(r + i, b, nb, ai);
    }
}

Limb limbs_mul_add_small(Limb* a, int n, Limb v, Limb carry)
{
    for (int i = 0; i < n; i++) {
        Wide t = Wide(a[i]) * v + carry;
        a[i] = Limb(t);
        carry = Limb(t >> 64);
    }
    return carry;
}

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

// a -= b * q over n limbs; returns what is to be taken from the limb above. One carry holds
// both the product's high part and the borrow.
static inline Limb submul(Limb* a, const Limb* b, int n, Limb q)
{
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
#if defined(__x86_64__)
        Limb low = q, high;
        __asm__("mulq %[bi]\n\t"
                "addq %[c], %[low]\n\t"
                "adcq $0, %[high]\n\t"
                "subq %[low], %[ai]\n\t"
                "adcq $0, %[high]"
                : [low] "+&a"(low), [high] "=&d"(high), [ai] "+m"(a[i])
                : [bi] "rm"(b[i]), [c] "r"(carry)
                : "cc");
        carry = high;
#else
        Wide p = Wide(q) * b[i] + carry;
        Limb low = Limb(p), t = a[i];
        carry = Limb(p >> 64) + (t < low);
        a[i] = t - low;
#endif
    }
    return carry;
}

// a += b over n limbs; returns the carry out.
static inline Limb add_back(Limb* a, const Limb* b, int n)
{
    Limb c = 0;
    for (int i = 0; i < n; i++) {
        Wide sum = Wide(a[i]) + b[i] + c;
        a[i] = Limb(sum);
        c = Limb(sum >> 64);
    }
    return c;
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
    static Limb an[LIMBS_MAX + 1];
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
        Limb borrow = submul(an + j, bn, nb, qhat);
        Limb top = an[j + nb];
        an[j + nb] = top - borrow;
        // D5, D6: test the remainder; add back when the estimate was one too large.
        if (top < borrow) {
            qhat--;
            an[j + nb] += add_back(an + j, bn, nb);
        }
        q[j] = qhat;
    }
    // D8: unnormalise the remainder.
    for (int i = 0; i < nb; i++) r[i] = s ? (an[i] >> s) | (an[i + 1] << (64 - s)) : an[i];
}

void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb)
{
    assert(nb >= 1 && na >= nb && b[nb - 1] != 0);
    static Limb normalised[LIMBS_MAX];
    LimbDivisor d;
    limbs_prepare_divisor(&d, normalised, b, nb);
    limbs_divide_prepared(q, r, a, na, &d);
}
