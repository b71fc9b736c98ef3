// pi = 16 atan(1/5) - 4 atan(1/239) and ln 2 = 2 atanh(1/3), by their series in the binary
// form, kept at the finest precision asked for so far.
#include "funcs/bin_constants.h"

namespace {

struct KeptConstant {
    BinFloat value; // at `limbs` limbs, within 4 eps of that precision
    int limbs;      // 0: not computed yet
    BinFloat view;  // the value cut for the last caller
};

KeptConstant pi_kept, ln2_kept;
BinFloat term, part;

// sum = sum_j s^j / ((2j + 1) k^(2j + 1)), s = -1 for atan, +1 for atanh, at prec limbs.
// Each term is the previous one over k^2 (each division within eps), then over 2j + 1;
// every term and partial sum is within a few eps relatively and the terms fall by k^2, so
// the sum is within 4 eps; the tail after the last term added is below eps.
void arc_series(BinFloat* sum, std::uint64_t k, bool alternating, int prec) {
    bf_set_u64(&term, 1);
    bf_div_u64(&term, &term, k, prec);
    bf_copy(sum, &term);
    const long last = -64L * prec;
    for (std::uint64_t j = 1;; ++j) {
        bf_div_u64(&term, &term, k * k, prec);
        bf_div_u64(&part, &term, 2 * j + 1, prec);
        if (bf_is_zero(&part) || bf_bits(&part) < last) break;
        if (alternating && (j & 1))
            bf_sub(sum, sum, &part, prec);
        else
            bf_add(sum, sum, &part, prec);
    }
}

void compute_pi(BinFloat* r, int prec) {
    static BinFloat second;
    arc_series(r, 5, true, prec);
    bf_mul_2exp(r, r, 4);
    arc_series(&second, 239, true, prec);
    bf_mul_2exp(&second, &second, 2);
    bf_sub(r, r, &second, prec);
}

void compute_ln2(BinFloat* r, int prec) {
    arc_series(r, 3, false, prec);
    bf_mul_2exp(r, r, 1);
}

// The constant at prec limbs: computed one limb finer than the finest asked so far (at
// least twice the last), so that its few eps there stay below one eps of prec.
const BinFloat* constant_at(KeptConstant* c, void (*compute)(BinFloat*, int), int prec) {
    if (c->limbs < prec + 1) {
        int limbs = 2 * c->limbs > prec + 1 ? 2 * c->limbs : prec + 1;
        if (limbs > BF_LIMBS) limbs = BF_LIMBS;
        compute(&c->value, limbs);
        c->limbs = limbs;
    }
    bf_copy(&c->view, &c->value);
    bf_cut(&c->view, prec);
    return &c->view;
}

} // namespace

const BinFloat* bf_pi(int prec) {
    return constant_at(&pi_kept, compute_pi, prec < BF_LIMBS ? prec : BF_LIMBS - 1);
}

const BinFloat* bf_ln2(int prec) {
    return constant_at(&ln2_kept, compute_ln2, prec < BF_LIMBS ? prec : BF_LIMBS - 1);
}
