// Rectangular splitting in fixed point. A fixed-point value is an integer of limbs standing
// for itself times 2^(-64 w), w the limbs of its unit. The powers x^i are made once at wp
// limbs and placed at the unit of wp; block m of k terms is summed at the coarser unit its
// weight allows, as an integer multiple of the product D_m of its divisors, and divided by
// D_m once.
#include "funcs/series.h"

#include <cstring>

#include "arith/limbs.h"

namespace {

// Powers x^0 .. x^k, k at most POWERS - 1, and |x^i| in fixed point at the unit of wp.
constexpr int POWERS = 17;
BinFloat powers[POWERS];
Limb fixed_powers[POWERS][BF_LIMBS + 2];
int fixed_power_limbs[POWERS];
// A block's sum, the sum so far and the carried product.
Limb block_sum[BF_LIMBS + 4], sum_so_far[BF_LIMBS + 4], carried[2 * BF_LIMBS + 4];

// Most terms a series takes: 64 bits of each of the finest limbs for terms of 4 bits.
constexpr int MOST_TERMS = 16 * BF_LIMBS + 2;
// 64 log2 (d(1) .. d(j)) from below, j <= the terms.
long divisor_logs[MOST_TERMS + POWERS + 2];

// 64 log2 d, rounded down (log2(1 + f) >= f for 0 <= f <= 1), d >= 1.
long sixty_fourths_of_log2(std::uint64_t d) {
    const int whole = limb_bit_length(d) - 1;
    const std::uint64_t rest = d - (std::uint64_t(1) << whole);
    const std::uint64_t f = whole >= 6 ? rest >> (whole - 6) : rest << (6 - whole);
    return 64L * whole + static_cast<long>(f);
}

void make_powers(const BinFloat* x, int k, int wp) {
    bf_set_u64(&powers[0], 1);
    bf_copy(&powers[1], x);
    for (int i = 2; i <= k; ++i)
        bf_mul(&powers[i], &powers[i - 1], x, wp);
    for (int i = 1; i <= k; ++i) {
        bf_place(fixed_powers[i], wp + 1, &powers[i], -64L * wp);
        fixed_power_limbs[i] = limbs_trim(fixed_powers[i], wp + 1);
    }
}

// Terms a block takes: about the square root of the terms N, and few enough that the product
// of a block's k divisors, each at most `largest`, fits a limb.
int block_terms(int n, std::uint64_t largest) {
    const long bits = sixty_fourths_of_log2(largest) + 64; // log2 largest, from above
    int k = 1;
    while (k * k < n && k < POWERS - 1 && (k + 1) * bits < 63 * 64)
        ++k;
    return k;
}

// s += sign * a * v over s's n limbs, a of an limbs (an <= n - 1; s stays positive).
void add_multiple(Limb* s, int n, const Limb* a, int an, Limb v, bool negative) {
    if (an <= 0) return;
    if (negative)
        limbs_sub_1(s + an, n - an, limbs_submul_1(s, a, an, v));
    else
        limbs_add_1(s + an, n - an, limbs_addmul_1(s, a, an, v));
}

// s (n limbs) += sign * |x^k| s_so_far (un limbs at the unit uw), taken at the unit w: the
// product at the unit uw + w, its low uw limbs dropped (drop: the limbs x^k loses at w).
void add_carried(Limb* s, int n, int un, int uw, int drop, int k, bool negative) {
    if (un == 0 || fixed_power_limbs[k] <= drop) return;
    const int pn = fixed_power_limbs[k] - drop;
    limbs_multiply(carried, sum_so_far, un, fixed_powers[k] + drop, pn);
    if (un + pn <= uw) return;
    const int tn = limbs_trim(carried + uw, un + pn - uw);
    if (negative)
        limbs_sub_1(s + tn, n - tn, limbs_sub_n(s, carried + uw, tn));
    else
        limbs_add_1(s + tn, n - tn, limbs_add_n(s, carried + uw, tn));
}

// q = s / divisor (s: n limbs, q may be s), the divisor prepared for its one division.
void divide_by(Limb* q, const Limb* s, int n, std::uint64_t divisor) {
    Limb normalised = 0;
    LimbDivisor d;
    limbs_prepare_divisor(&d, &normalised, &divisor, 1);
    limbs_divide_by_limb(q, s, n, &d);
}

// out = the fixed-point sum so far (un limbs at the unit uw), cut to wp limbs.
void set_from_sum(BinFloat* out, int un, int uw, int wp) {
    std::memcpy(out->m, sum_so_far, sizeof(Limb) * un);
    out->n = un == 1 && sum_so_far[0] == 0 ? 0 : un;
    out->exp = -64L * uw;
    out->negative = false;
    bf_cut(out, wp);
}

// The unit of block m: wp less the limbs its weight 2^(weight / 64) drops, at least 1.
int block_unit(long weight, int wp) {
    const long dropped = weight < 0 ? -weight / (64 * 64) : 0;
    return dropped < wp ? wp - int(dropped) : 1;
}

} // namespace

// Block m: D_m = d(mk+1) .. d(mk+k), and
//   D_m U_m = sum_{i<k} x^i d(mk+i+1) .. d(mk+k) + x^k U_(m+1),  U_0 = the sum,
// so that U_m is below 2 and every partial sum stays near D_m (the terms after the first are
// below D_m / 16 together): none changes sign, also for x < 0. Block m reaches the sum scaled
// by its weight |x|^(mk) / (d(1) .. d(mk)), so its unit is the one that weight brings below
// eps'. Error: x^i within (i - 1) eps' relatively, placed within a unit; each product,
// placement and division within a unit of its block, which the weight makes at most 2^-64 eps'.
int series_of_divisors(BinFloat* out, const BinFloat* x, SeriesDivisor d, int wp, int* k_used) {
    // the terms: the first N whose term is below 2^(-64 wp - 2), in 64ths of a bit
    const long bits_x = bf_is_zero(x) ? -64L * wp - 2 : bf_bits(x);
    int n = 1;
    divisor_logs[0] = 0;
    divisor_logs[1] = sixty_fourths_of_log2(d(1));
    while (n < MOST_TERMS && 64 * (n * bits_x) - divisor_logs[n] > -64 * (64L * wp + 2)) {
        ++n;
        divisor_logs[n] = divisor_logs[n - 1] + sixty_fourths_of_log2(d(std::uint64_t(n)));
    }
    const int k = block_terms(n, d(std::uint64_t(n + POWERS)));
    for (int j = n + 1; j <= n / k * k + k; ++j)
        divisor_logs[j] = divisor_logs[j - 1] + sixty_fourths_of_log2(d(std::uint64_t(j)));
    make_powers(x, k, wp);
    const bool alternating = x->negative;
    int un = 0, uw = 0; // U_(m+1): its limbs and its unit
    for (int m = n / k; m >= 0; --m) {
        const long mk = long(m) * k;
        const int w = block_unit(64 * mk * bits_x - divisor_logs[mk], wp);
        const int drop = wp - w; // limbs x^i loses at the block's unit
        const int sn = w + 2;
        std::uint64_t divisor = 1, coefficient = 1;
        for (int i = 1; i <= k; ++i)
            divisor *= d(std::uint64_t(mk + i));
        std::memset(block_sum, 0, sizeof(Limb) * sn);
        block_sum[w] = divisor; // x^0 d(mk+1) .. d(mk+k)
        for (int j = k - 1; j >= 1; --j) {
            coefficient *= d(std::uint64_t(mk + j + 1)); // d(mk+j+1) .. d(mk+k)
            add_multiple(block_sum, sn, fixed_powers[j] + drop, fixed_power_limbs[j] - drop,
                         coefficient, alternating && (j & 1));
        }
        add_carried(block_sum, sn, un, uw, drop, k, alternating && (k & 1));
        divide_by(sum_so_far, block_sum, sn, divisor);
        un = limbs_trim(sum_so_far, sn);
        uw = w;
    }
    set_from_sum(out, un, uw, wp);
    *k_used = k;
    return n;
}

// S_m = v^k S_(m+1) + B_m, D_m B_m = sum_{i<k} v^i D_m / (2(mk + i) + 1), D_m the product of
// the block's divisors; block m at the unit its weight v^(mk) leaves. The same errors.
int series_of_odd_reciprocals(BinFloat* out, const BinFloat* v, int wp, int* k_used) {
    const long bits_v = bf_is_zero(v) ? -64L * wp - 2 : bf_bits(v);
    int n = 1;
    while (bits_v * n > -64L * wp - 2)
        ++n;
    const int k = block_terms(n, 2 * std::uint64_t(n + POWERS) + 1);
    make_powers(v, k, wp);
    int un = 0, uw = 0; // S_(m+1): its limbs and its unit
    for (int m = n / k; m >= 0; --m) {
        const long mk = long(m) * k;
        const int w = block_unit(64 * mk * bits_v, wp);
        const int drop = wp - w;
        const int sn = w + 2;
        std::uint64_t divisor = 1;
        for (int i = 0; i < k; ++i)
            divisor *= 2 * std::uint64_t(mk + i) + 1;
        std::memset(block_sum, 0, sizeof(Limb) * sn);
        block_sum[w] = divisor / (2 * std::uint64_t(mk) + 1); // v^0
        for (int i = 1; i < k; ++i)
            add_multiple(block_sum, sn, fixed_powers[i] + drop, fixed_power_limbs[i] - drop,
                         divisor / (2 * std::uint64_t(mk + i) + 1), false);
        divide_by(block_sum, block_sum, sn, divisor);
        add_carried(block_sum, sn, un, uw, drop, k, false);
        un = limbs_trim(block_sum, sn);
        std::memcpy(sum_so_far, block_sum, sizeof(Limb) * un);
        uw = w;
    }
    set_from_sum(out, un, uw, wp);
    *k_used = k;
    return n;
}
