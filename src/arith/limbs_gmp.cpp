// The limb kernels on GMP's mpn layer, for a build that found GMP. The results are those of
// our own kernels (limbs.cpp) to the bit: both compute the exact integer products and
// quotients.
#include <gmp.h>

#include <cassert>
#include <cstring>
#include <type_traits>

#include "arith/limbs.h"

static_assert(std::is_same_v<Limb, mp_limb_t> && GMP_NUMB_BITS == 64,
              "the limbs are GMP's limbs, without nail bits");

void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb) {
    assert(na >= 1 && nb >= 1);
    if (a == b && na == nb)
        mpn_sqr(r, a, na);
    else if (na >= nb)
        mpn_mul(r, a, na, b, nb);
    else
        mpn_mul(r, b, nb, a, na);
}

Limb limbs_mul_add_small(Limb* a, int n, Limb v, Limb carry) {
    Limb high = mpn_mul_1(a, a, n, v);
    return high + mpn_add_1(a, a, n, carry);
}

Limb limbs_submul_1(Limb* a, const Limb* b, int n, Limb q) {
    return mpn_submul_1(a, b, n, q);
}

Limb limbs_add_n(Limb* a, const Limb* b, int n) {
    return mpn_add_n(a, a, b, n);
}

Limb limbs_add_1(Limb* a, int n, Limb v) {
    return n > 0 ? mpn_add_1(a, a, n, v) : v;
}

Limb limbs_sub_1(Limb* a, int n, Limb v) {
    return n > 0 ? mpn_sub_1(a, a, n, v) : v;
}

Limb limbs_addmul_1(Limb* r, const Limb* a, int n, Limb v) {
    return mpn_addmul_1(r, a, n, v);
}

Limb limbs_sub_n(Limb* a, const Limb* b, int n) {
    return mpn_sub_n(a, a, b, n);
}

Limb limbs_shift_left(Limb* r, const Limb* a, int n, int bits) {
    assert(n >= 1 && bits >= 1 && bits <= 63);
    return mpn_lshift(r, a, n, unsigned(bits));
}

Limb limbs_shift_right(Limb* r, const Limb* a, int n, int bits) {
    assert(n >= 1 && bits >= 1 && bits <= 63);
    return mpn_rshift(r, a, n, unsigned(bits));
}

int limbs_compare(const Limb* a, const Limb* b, int n) {
    const int order = n > 0 ? mpn_cmp(a, b, n) : 0;
    return (order > 0) - (order < 0);
}

void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb) {
    assert(nb >= 1 && na >= nb && b[nb - 1] != 0);
    mpn_tdiv_qr(q, r, 0, a, na, b, nb);
}

int limbs_sqrt(Limb* s, const Limb* a, int na) {
    assert(na >= 1 && a[na - 1] != 0);
    mpn_sqrtrem(s, nullptr, a, na);
    return limbs_trim(s, (na + 1) / 2);
}
