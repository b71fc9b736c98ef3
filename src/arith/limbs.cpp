#include "arith/limbs.h"

#include <cassert>
#include <cstring>

int limbs_from_words(Limb* out, const Word* w, int n)
{
    int nl = (n + 3) / 4;
    const Word* end = w + n; // one past the least significant word
    for (int i = 0; i < nl; i++) {
        Limb v = 0;
        for (int k = 0; k < 4; k++) {
            const Word* p = end - 1 - 4 * i - k;
            if (p >= w) v |= Limb(*p) << (16 * k);
        }
        out[i] = v;
    }
    return nl;
}

void limbs_to_words(Word* w, int n, const Limb* in, int nl)
{
    for (int j = 0; j < n; j++) { // j counts words from the least significant end
        int li = j / 4;
        w[n - 1 - j] = li < nl ? Word(in[li] >> (16 * (j % 4))) : 0;
    }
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

void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb)
{
    std::memset(r, 0, sizeof(Limb) * (na + nb));
    for (int i = 0; i < na; i++) {
        Limb ai = a[i];
        if (ai == 0) continue;
        Limb carry = 0;
        for (int j = 0; j < nb; j++) {
            Wide t = Wide(ai) * b[j] + r[i + j] + carry;
            r[i + j] = Limb(t);
            carry = Limb(t >> 64);
        }
        r[i + nb] = carry;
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

// (hi:lo) / d with hi < d: one hardware division where there is one.
static inline Limb divide_wide(Limb hi, Limb lo, Limb d, Limb* rem)
{
#if defined(__x86_64__)
    Limb q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
    *rem = r;
    return q;
#else
    Wide n = (Wide(hi) << 64) | lo;
    *rem = Limb(n % d);
    return Limb(n / d);
#endif
}

static void divide_by_limb(Limb* q, Limb* r, const Limb* a, int na, Limb d)
{
    Limb rem = 0;
    for (int i = na - 1; i >= 0; i--) q[i] = divide_wide(rem, a[i], d, &rem);
    r[0] = rem;
}

// Knuth, TAOCP vol. 2, 4.3.1, algorithm D, on 64-bit limbs.
void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb)
{
    assert(nb >= 1 && na >= nb && b[nb - 1] != 0);
    if (nb == 1) {
        divide_by_limb(q, r, a, na, b[0]);
        return;
    }
    // D1: normalise so that the divisor's top bit is set.
    Limb bn[LIMBS_MAX], an[LIMBS_MAX + 1];
    int s = __builtin_clzll(b[nb - 1]);
    for (int i = nb - 1; i > 0; i--) bn[i] = s ? (b[i] << s) | (b[i - 1] >> (64 - s)) : b[i];
    bn[0] = b[0] << s;
    an[na] = s ? a[na - 1] >> (64 - s) : 0;
    for (int i = na - 1; i > 0; i--) an[i] = s ? (a[i] << s) | (a[i - 1] >> (64 - s)) : a[i];
    an[0] = a[0] << s;

    Limb btop = bn[nb - 1], bnext = bn[nb - 2];
    for (int j = na - nb; j >= 0; j--) {
        // D3: estimate the quotient limb from the top two limbs of the window.
        Limb qhat, rhat;
        bool rhat_overflow = false;
        if (an[j + nb] >= btop) {
            qhat = ~Limb(0);
            rhat = an[j + nb - 1] + btop;
            rhat_overflow = rhat < btop;
        } else {
            qhat = divide_wide(an[j + nb], an[j + nb - 1], btop, &rhat);
        }
        while (!rhat_overflow &&
               Wide(qhat) * bnext > ((Wide(rhat) << 64) | an[j + nb - 2])) {
            qhat--;
            rhat += btop;
            rhat_overflow = rhat < btop;
        }
        // D4: multiply and subtract.
        Limb borrow = 0, carry = 0;
        for (int i = 0; i < nb; i++) {
            Wide p = Wide(qhat) * bn[i] + carry;
            carry = Limb(p >> 64);
            Limb low = Limb(p);
            Limb t = an[i + j] - low - borrow;
            borrow = (an[i + j] < low) || (an[i + j] - low < borrow);
            an[i + j] = t;
        }
        Limb t = an[j + nb] - carry - borrow;
        bool negative = (an[j + nb] < carry) || (an[j + nb] - carry < borrow);
        an[j + nb] = t;
        // D5, D6: test the remainder; add back when the estimate was one too large.
        if (negative) {
            qhat--;
            Limb c = 0;
            for (int i = 0; i < nb; i++) {
                Wide sum = Wide(an[i + j]) + bn[i] + c;
                an[i + j] = Limb(sum);
                c = Limb(sum >> 64);
            }
            an[j + nb] += c;
        }
        q[j] = qhat;
    }
    // D8: unnormalise the remainder.
    for (int i = 0; i < nb; i++) r[i] = s ? (an[i] >> s) | (an[i + 1] << (64 - s)) : an[i];
}
