// 64-bit limbs, least significant first: the internal form in which the multiply and divide
// kernels and the text conversions do their quadratic work. Packing costs one pass over the
// 16-bit words; the inner loops then run on 64 x 64 -> 128-bit products.
#pragma once

#include <cstdint>
#include <cstring>

#include "arith/renop.h"

using Limb = std::uint64_t;
using Wide = unsigned __int128;

constexpr int LIMBS_MAX = 1025; // WORDS_MAX / 4 + 1

// n words (most significant first) into limbs; returns the number of limbs, at least 1.
int limbs_from_words(Limb* out, const Word* w, int n);
// The low n words of the limb value (nl limbs) into w, most significant first.
void limbs_to_words(Word* w, int n, const Limb* in, int nl);
// Limbs without the leading zero limbs (at least 1).
inline int limbs_trim(const Limb* a, int n) {
    while (n > 1 && a[n - 1] == 0)
        n--;
    return n;
}
// Words (16-bit) needed for the limb value, at least 1.
inline int limbs_word_length(const Limb* a, int n) {
    n = limbs_trim(a, n);
    Limb top = a[n - 1];
    return 4 * (n - 1) + (top ? (79 - __builtin_clzll(top)) / 16 : 1);
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "limb_of_words reads words in place");
// The four words at p (most significant first) as one limb, and back: one load or store and
// a swap of the 16-bit lanes.
inline Limb limb_of_words(const Word* p) {
    Limb v;
    std::memcpy(&v, p, sizeof v);
    v = (v >> 32) | (v << 32);
    return ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
}
inline void words_of_limb(Word* p, Limb v) {
    v = (v >> 32) | (v << 32);
    v = ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
    std::memcpy(p, &v, sizeof v);
}
// r = a * b; r has na + nb limbs and must not overlap a or b.
void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb);
// a = a * v + carry in place; returns the limb carried out.
Limb limbs_mul_add_small(Limb* a, int n, Limb v, Limb carry);
// q = a / b, r = a % b; b[nb - 1] nonzero, na >= nb; q has na - nb + 1 limbs, r nb limbs.
void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb);

// s = floor(sqrt(a)), a: na limbs, top one nonzero; s has (na + 1) / 2 limbs. Returns the
// root's limbs without leading zeros.
int limbs_sqrt(Limb* s, const Limb* a, int na);

// The rows of the schoolbook division: a -= b * q, returning what is to be taken from the
// limb above; a += b, returning the carry out. n >= 1.
Limb limbs_submul_1(Limb* a, const Limb* b, int n, Limb q);
Limb limbs_add_n(Limb* a, const Limb* b, int n);

// r = a << bits and r = a >> bits over n limbs (1 <= bits <= 63); return the bits shifted
// out (at the low end of the limb for the left shift, at its high end for the right one).
// r may be a itself, or lie below a (left shift: above a) in the same array.
Limb limbs_shift_left(Limb* r, const Limb* a, int n, int bits);
Limb limbs_shift_right(Limb* r, const Limb* a, int n, int bits);
// a += v and a -= v over n limbs (n >= 0); return the carry or borrow out.
Limb limbs_add_1(Limb* a, int n, Limb v);
Limb limbs_sub_1(Limb* a, int n, Limb v);
// r += a * v over n limbs; returns the limb carried out.
Limb limbs_addmul_1(Limb* r, const Limb* a, int n, Limb v);
// a -= b over n limbs; returns the borrow out.
Limb limbs_sub_n(Limb* a, const Limb* b, int n);
// a against b, both n limbs (n >= 0): -1, 0, +1.
int limbs_compare(const Limb* a, const Limb* b, int n);
// Bits of the value of a (n limbs): 0 for zero.
inline long limbs_bit_length(const Limb* a, int n) {
    n = limbs_trim(a, n);
    return a[n - 1] == 0 ? 0 : 64L * n - __builtin_clzll(a[n - 1]);
}
// Bits of v: 0 for zero.
inline int limb_bit_length(Limb v) {
    return v == 0 ? 0 : 64 - __builtin_clzll(v);
}

// A divisor made ready for division once, for divisors used again and again (the powers):
// its limbs shifted so that the top bit is set, the shift, and the top limb's reciprocal.
struct LimbDivisor {
    const Limb* limbs;
    int n;
    int shift;
    Limb inverse;
};
// Prepares b (nb limbs, top limb nonzero) with its shifted limbs written to `normalised`.
void limbs_prepare_divisor(LimbDivisor* d, Limb* normalised, const Limb* b, int nb);
// q = a / d for a one-limb prepared divisor (q: n limbs, may be a); returns the remainder.
// The divisor's reciprocal is the one kept in d: no hardware division per call.
Limb limbs_divide_by_limb(Limb* q, const Limb* a, int n, const LimbDivisor* d);
// limbs_divide by a prepared divisor.
void limbs_divide_prepared(Limb* q, Limb* r, const Limb* a, int na, const LimbDivisor* d);
// The same for the dividend a >> drop (a: na limbs, the top one nonzero; a >> drop: at least
// d->n limbs), without shifting a first. Returns the quotient's limbs.
int limbs_divide_prepared_dropping(Limb* q, Limb* r, const Limb* a, int na, int drop,
                                   const LimbDivisor* d);
