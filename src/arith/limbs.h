// 64-bit limbs, least significant first: the internal form in which the multiply and divide
// kernels and the text conversions do their quadratic work. Packing costs one pass over the
// 16-bit words; the inner loops then run on 64 x 64 -> 128-bit products.
#pragma once

#include <cstdint>

#include "arith/renop.h"

using Limb = std::uint64_t;
using Wide = unsigned __int128;

constexpr int LIMBS_MAX = 1025; // WORDS_MAX / 4 + 1

// n words (most significant first) into limbs; returns the number of limbs, at least 1.
int limbs_from_words(Limb* out, const Word* w, int n);
// The low n words of the limb value (nl limbs) into w, most significant first.
void limbs_to_words(Word* w, int n, const Limb* in, int nl);
// Limbs without the leading zero limbs (at least 1).
int limbs_trim(const Limb* a, int n);
// Words (16-bit) needed for the limb value, at least 1.
int limbs_word_length(const Limb* a, int n);
// r = a * b; r has na + nb limbs and must not overlap a or b.
void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb);
// a = a * v + carry in place; returns the limb carried out.
Limb limbs_mul_add_small(Limb* a, int n, Limb v, Limb carry);
// a = a / d in place (d nonzero); returns the remainder.
Limb limbs_div_small(Limb* a, int n, Limb d);
// q = a / b, r = a % b; b[nb - 1] nonzero, na >= nb; q has na - nb + 1 limbs, r nb limbs.
void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb);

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
// limbs_divide by a prepared divisor.
void limbs_divide_prepared(Limb* q, Limb* r, const Limb* a, int na, const LimbDivisor* d);
