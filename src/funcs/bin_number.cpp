// Stored numbers into the binary form, and computed values out of it, truncated exactly.
#include "funcs/bin_number.h"

#include <cstring>

#include "funcs/common.h"

// log2(10^8), for estimates only; every decision is checked on exact integers, or on a bound
// from log2(10^8) rounded up (far above a double's rounding at any unit).
constexpr double BITS_PER_UNIT = 26.575424759098897;
constexpr double BITS_PER_UNIT_ABOVE = 26.5754248;

static BinFloat power, scaled, low_end, high_end;
static Limb exact_quotient[2 * BF_LIMBS + 2], exact_remainder[2 * BF_LIMBS + 2];

// 5^(8k) for k = 0 .. FIVES_KEPT, exactly: the odd parts of the powers of 10^8 every
// conversion and truncation at the everyday exponents needs, made once.
constexpr int FIVES_KEPT = 120;
constexpr int FIVES_LIMBS = 2200; // the sum over k of the limbs of 5^(8k): 2167
struct FivesTable {
    Limb limbs[FIVES_LIMBS];
    int start[FIVES_KEPT + 2]; // k's limbs from start[k] to start[k + 1]
    bool built;
};
static FivesTable fives;

static void build_fives() {
    Limb* at = fives.limbs;
    at[0] = 1;
    fives.start[0] = 0;
    fives.start[1] = 1;
    for (int k = 1; k <= FIVES_KEPT; ++k) {
        const int from = fives.start[k - 1], n = fives.start[k] - from;
        Limb* next = fives.limbs + fives.start[k];
        std::memcpy(next, fives.limbs + from, sizeof(Limb) * n);
        const Limb carry = limbs_mul_add_small(next, n, 390625, 0); // 5^8
        next[n] = carry;
        fives.start[k + 1] = fives.start[k] + n + (carry != 0);
    }
    fives.built = true;
}

// r = 5^e at prec limbs: from the table when e is a multiple of 8 it holds, else by
// squarings and products by 5, left to right. Each inexact step adds at most eps to the
// relative error and a squaring doubles what is there: at most 2^(bits(e) + 1) eps in
// all, and none while the power fits.
static EpsUnits power_of_five(BinFloat* r, unsigned long e, int prec) {
    if (e % 8 == 0 && e / 8 <= FIVES_KEPT) {
        if (!fives.built) build_fives();
        const int k = int(e / 8), n = fives.start[k + 1] - fives.start[k];
        std::memcpy(r->m, fives.limbs + fives.start[k], sizeof(Limb) * n);
        r->n = n;
        r->exp = 0;
        r->negative = false;
        const bool fits = n <= prec;
        bf_cut(r, prec);
        return fits ? 0 : 1;
    }
    bf_set_u64(r, 5);
    int top = 63 - __builtin_clzl(e);
    for (int bit = top - 1; bit >= 0; --bit) {
        bf_mul(r, r, r, prec);
        if ((e >> bit) & 1) bf_mul_u64(r, r, 5, prec);
    }
    const double bits_of_power = 2.3219280948873623 * double(e) + 1;
    return bits_of_power <= 64.0 * prec ? 0 : std::uint64_t(1) << (top + 2);
}

static EpsUnits compute_power_of_unit(BinFloat* r, long k, int prec) {
    if (k == 0) {
        bf_set_u64(r, 1);
        return 0;
    }
    const unsigned long e = 8UL * static_cast<unsigned long>(k < 0 ? -k : k);
    // one limb finer than asked where the form has it: its error, below 2^21 units of that
    // eps, stays under one eps of prec; at the form's finest it counts in eps of prec
    static BinFloat five;
    const int finer = prec < BF_LIMBS ? prec + 1 : BF_LIMBS;
    const EpsUnits c = power_of_five(&five, e, finer);
    const EpsUnits in_prec = c == 0 ? 0 : finer > prec ? 1 : c;
    if (k > 0) {
        bf_copy(r, &five);
        bf_cut(r, prec);
        r->exp += long(e);
        return in_prec == 0 && five.n <= prec ? 0 : in_prec + 1;
    }
    BinFloat* one = &scaled;
    bf_set_u64(one, 1);
    bf_div(r, one, &five, prec);
    r->exp -= long(e);
    return in_prec + 1;
}

// The last power made is kept: a truncation scales both ends of its bound by the same
// power, and a far unit's power takes a dozen squarings and a long division.
EpsUnits bf_power_of_unit(BinFloat* r, long k, int prec) {
    static BinFloat last;
    static long last_k;
    static int last_prec; // 0: none kept
    static EpsUnits last_count;
    if (k != last_k || prec != last_prec) {
        last_count = compute_power_of_unit(&last, k, prec);
        last_k = k;
        last_prec = prec;
    }
    bf_copy(r, &last);
    return last_count;
}

void bf_from_mantissa(BinFloat* r, const MpNumber* x) {
    const MpHeader h = mp_read_header(x);
    bf_set_zero(r);
    const int nl = limbs_from_words(r->m, mp_mantissa(x), h.length);
    r->n = limbs_trim(r->m, nl);
    if (r->n == 1 && r->m[0] == 0) r->n = 0;
    r->negative = h.negative != 0;
}

// An exact value without its low zero limbs (a quotient by 5^(8j) may end in them), so
// that whether it fits a precision is told by its limbs.
static void drop_low_zero_limbs(BinFloat* r) {
    int zeros = 0;
    while (zeros < r->n - 1 && r->m[zeros] == 0)
        ++zeros;
    if (zeros == 0) return;
    std::memmove(r->m, r->m + zeros, sizeof(Limb) * (r->n - zeros));
    r->n -= zeros;
    r->exp += 64L * zeros;
}

// r = M / 10^(8j) exactly when 5^(8j) divides M (a terminating binary fraction such as
// 0.5 or 0.375); false otherwise, r untouched.
static bool divide_exactly(BinFloat* r, const BinFloat* m, long j) {
    if (2.33 * 8 * j > 64.0 * (BF_LIMBS - 2) || m->n == 0) return false;
    if (power_of_five(&power, 8UL * static_cast<unsigned long>(j), BF_LIMBS) != 0) return false;
    if (power.n > m->n) return false;
    limbs_divide(exact_quotient, exact_remainder, m->m, m->n, power.m, power.n);
    if (limbs_trim(exact_remainder, power.n) != 1 || exact_remainder[0] != 0) return false;
    const int qn = limbs_trim(exact_quotient, m->n - power.n + 1);
    std::memcpy(r->m, exact_quotient, sizeof(Limb) * qn);
    r->n = qn;
    r->exp = m->exp - 8 * j;
    r->negative = m->negative;
    return true;
}

EpsUnits bf_from_number(BinFloat* r, const MpNumber* x, int prec) {
    static BinFloat m;
    bf_from_mantissa(&m, x);
    const int e = mp_exponent(x);
    if (m.n == 0) {
        bf_set_zero(r);
        return 0;
    }
    if (e == 0 || (e < 0 && divide_exactly(r, &m, -e))) {
        if (e == 0) bf_copy(r, &m);
        drop_low_zero_limbs(r);
        const bool fits = r->n <= prec;
        bf_cut(r, prec);
        return fits ? 0 : 1;
    }
    // M times or over 10^(8|e|) held one limb finer: one eps for the operation, under one
    // for the power; at the finest precision the power's own count, and one more
    const int finer = prec < BF_LIMBS ? prec + 1 : prec;
    const EpsUnits c = bf_power_of_unit(&power, e > 0 ? e : -e, finer);
    const EpsUnits inexact = finer > prec ? 2 : c + 2;
    if (e > 0) {
        const bool exact = c == 0 && m.n + power.n <= prec;
        bf_mul(r, &m, &power, prec);
        return exact ? 0 : inexact;
    }
    bf_div(r, &m, &power, prec);
    return inexact;
}

// floor(|v|) of a nonnegative value into the limbs q (at most qn_max); its limb count, or
// BF_NO_ROOM when it needs more.
int bf_floor_limbs(Limb* q, int qn_max, const BinFloat* v) {
    if (v->n == 0 || bf_bits(v) <= 0) {
        q[0] = 0;
        return 1;
    }
    const int n = int((bf_bits(v) + 63) / 64);
    if (n > qn_max) return BF_NO_ROOM;
    bf_place(q, n, v, 0);
    return limbs_trim(q, n);
}

// v = v +- (c eps) |v| at prec limbs, pushed outward (up) or inward (down) by its own
// error: a directed bound on the value v stood for.
static void widen(BinFloat* v, EpsUnits c, int prec, bool up) {
    if (v->n == 0 || c == 0) return;
    static BinFloat margin;
    bf_set_u64(&margin, c + 1);
    margin.exp = bf_bits(v) - 64L * (prec - 1);
    // a limb finer when there is one; at the finest the cut is 2^-64 of the margin's unit,
    // within its one unit of slack
    const int wider = prec < BF_LIMBS ? prec + 1 : BF_LIMBS;
    if (up)
        bf_add(v, v, &margin, wider);
    else
        bf_sub(v, v, &margin, wider);
    if (v->negative) bf_set_zero(v);
}

// Limbs that hold 10^(8k) exactly, k >= 0.
static int power_limbs(int k) {
    return int(k * BITS_PER_UNIT / 64) + 2;
}

// z = |v| / 10^(8u) as a lower (up = false) or upper bound. For u <= 0 the product by the
// integer 10^(-8u) is taken whole, so an exact v gives an exact z (a value on a boundary
// stays on it); a division (u > 0) keeps three limbs beyond v's.
static void scaled_bound(BinFloat* z, const BinFloat* v, int u, bool up) {
    if (u == 0 || v->n == 0) {
        bf_copy(z, v);
        z->negative = false;
        return;
    }
    int prec = v->n + (u < 0 ? power_limbs(-u) + 1 : 3);
    if (prec > BF_LIMBS) prec = BF_LIMBS;
    const EpsUnits c = bf_power_of_unit(&power, -u, prec);
    const bool exact = c == 0 && v->n + power.n <= prec;
    bf_mul(z, v, &power, prec);
    z->negative = false;
    if (!exact) widen(z, c + 2, prec, up);
}

// Integers q1 and q2 equal.
static bool same_limbs(const Limb* a, int an, const Limb* b, int bn) {
    return an == bn && std::memcmp(a, b, sizeof(Limb) * an) == 0;
}

void bf_write_integer(MpNumber* dst, const Limb* t, int tn, int u, bool negative) {
    const int length = limbs_word_length(t, tn);
    const bool zero = tn == 1 && t[0] == 0;
    mp_write_header(dst, u, zero ? 0 : negative, length);
    limbs_to_words(mp_mantissa(dst), length, t, tn);
}

static Limb t_low[BF_LIMBS + 2], t_high[BF_LIMBS + 2];

// floor(|y| / 10^(8u)) for an exact y and u > 0 into t: its integer part divided by the
// integer power, so that a value on a boundary stays on it. Its limb count, or BF_NO_ROOM when
// the integer part passes the room (then only the bounds below are taken).
static int exact_floor_above(Limb* t, const BinFloat* y, int u) {
    static Limb whole[BF_LIMBS + 2], ten[BF_LIMBS + 2];
    const int wn = bf_floor_limbs(whole, BF_LIMBS, y);
    if (wn == BF_NO_ROOM) return BF_NO_ROOM;
    t[0] = 0;
    const int most = power_limbs(u); // at most 2 limbs above the power's
    // a power past the room or past the integer: the quotient is 0
    if (most - 2 > wn || bf_power_of_unit(&power, u, most < BF_LIMBS ? most : BF_LIMBS) != 0)
        return 1;
    const int pn = bf_floor_limbs(ten, BF_LIMBS, &power);
    if (pn > wn) return 1;
    limbs_divide(exact_quotient, exact_remainder, whole, wn, ten, pn);
    const int qn = wn - pn + 1;
    std::memcpy(t, exact_quotient, sizeof(Limb) * qn);
    return limbs_trim(t, qn);
}

// True when a has bits below 2^base: its mantissa is not a multiple of 2^(base - exp).
static bool has_bits_below(const BinFloat* a, long base) {
    if (a->exp >= base) return false;
    const long bits = base - a->exp;
    const long whole = bits / 64 < a->n ? bits / 64 : a->n;
    for (long i = 0; i < whole; ++i)
        if (a->m[i] != 0) return true;
    const int part = int(bits % 64);
    return whole < a->n && part != 0 && (a->m[whole] & ((Limb(1) << part) - 1)) != 0;
}

// No integer in [z - E, z + E] but floor(z), for z >= 0 and 0 < E, both exact: z's fraction f
// has f >= E (unless floor(z) = 0, an interval across zero that truncates to 0 as well) and
// f + E < 1. Taken on integers at the unit of z's lowest bit: f >= ceil(E) and
// f + floor(E) < 1. z's fraction has at most 64 (BF_LIMBS + 2) bits.
static bool clear_of_boundaries(const BinFloat* z, const BinFloat* bound, bool floor_is_zero) {
    if (bf_bits(bound) >= 1) return false; // E >= 1: the ends are two integers apart
    if (z->exp >= 0) return floor_is_zero; // f = 0 < E
    static Limb fraction[BF_LIMBS + 2], reach[BF_LIMBS + 2];
    const long base = z->exp, bits = -base;
    const int n = int((bits + 63) / 64);
    bf_place(fraction, n, z, base);
    const int top_bits = int(bits % 64);
    if (top_bits != 0) fraction[n - 1] &= (Limb(1) << top_bits) - 1;
    bf_place(reach, n, bound, base); // floor(E) in units of z's lowest bit, below 2^bits
    if (!floor_is_zero) {
        const int below = limbs_compare(fraction, reach, n);
        if (below < 0 || (below == 0 && has_bits_below(bound, base))) return false;
    }
    const Limb carry = limbs_add_n(reach, fraction, n);
    return top_bits == 0 ? carry == 0 : (reach[n - 1] >> top_bits) == 0;
}

enum class ScaledOnce { DONE, RETRY, NOT_TAKEN };

// The truncation at a unit of 1 or finer from one exact product: z = |y| 10^(-8u) and the
// bound E = e 10^(-8u), the power an integer; the true value truncates to floor(z) when no
// other integer lies within E of z. NOT_TAKEN when the power or the product is not exact in
// the binary form or floor(z) is too long, for the two bounds' way below.
static ScaledOnce truncate_scaled_once(MpNumber* dst, const BinFloat* y, ErrorBound e, int u,
                                       int words) {
    if (u > 0 || y->n == 0) return ScaledOnce::NOT_TAKEN;
    const int limbs = power_limbs(-u);
    if (y->n + limbs > BF_LIMBS || bf_power_of_unit(&power, -u, limbs) != 0)
        return ScaledOnce::NOT_TAKEN;
    bf_mul(&scaled, y, &power, BF_LIMBS); // exact: y->n + power.n limbs fit
    scaled.negative = false;
    if (-scaled.exp > 64L * (BF_LIMBS + 2)) return ScaledOnce::NOT_TAKEN;
    const int hn = bf_floor_limbs(t_high, BF_LIMBS, &scaled);
    if (hn == BF_NO_ROOM || limbs_word_length(t_high, hn) > words) return ScaledOnce::NOT_TAKEN;
    if (e.ulps != 0) {
        static BinFloat bound;
        bf_set_u64(&bound, e.ulps);
        bound.exp = e.exp;
        bf_mul(&bound, &bound, &power, BF_LIMBS); // exact: power.n + 1 limbs
        if (!clear_of_boundaries(&scaled, &bound, hn == 1 && t_high[0] == 0))
            return ScaledOnce::RETRY;
    }
    bf_write_integer(dst, t_high, hn, u, y->negative);
    return ScaledOnce::DONE;
}

BfOutcome bf_truncate_at(MpNumber* dst, const BinFloat* y, ErrorBound e, int u, int words) {
    if (u > MP_EXP_MAX || u < -MP_EXP_MAX) return BF_TOO_LARGE;
    const ScaledOnce once = truncate_scaled_once(dst, y, e, u, words);
    if (once != ScaledOnce::NOT_TAKEN) return once == ScaledOnce::DONE ? BF_DONE : BF_RETRY;
    const int exact_n = e.ulps == 0 && u > 0 ? exact_floor_above(t_high, y, u) : BF_NO_ROOM;
    if (exact_n != BF_NO_ROOM) {
        if (limbs_word_length(t_high, exact_n) > words) return BF_TOO_LARGE;
        bf_write_integer(dst, t_high, exact_n, u, y->negative);
        return BF_DONE;
    }
    static BinFloat err;
    bf_set_u64(&err, e.ulps);
    err.exp = e.exp;
    bf_copy(&low_end, y);
    low_end.negative = false;
    bf_copy(&high_end, &low_end);
    if (e.ulps != 0) {
        bf_sub(&low_end, &low_end, &err, BF_LIMBS);
        bf_add(&high_end, &high_end, &err, BF_LIMBS);
    }
    const bool straddles_zero = low_end.negative && low_end.n != 0;
    if (straddles_zero) low_end.negative = false; // |low end| on the other side of zero
    scaled_bound(&scaled, &high_end, u, true);
    const int hn = bf_floor_limbs(t_high, BF_LIMBS, &scaled);
    scaled_bound(&scaled, &low_end, u, straddles_zero);
    const int ln = bf_floor_limbs(t_low, BF_LIMBS, &scaled);
    // too long at u when even the low end is; undecided when only the high end is
    if (!straddles_zero && (ln == BF_NO_ROOM || limbs_word_length(t_low, ln) > words))
        return BF_TOO_LARGE;
    if (hn == BF_NO_ROOM || limbs_word_length(t_high, hn) > words) return BF_RETRY;
    // around zero both ends must truncate to 0; elsewhere to the same integer
    if (straddles_zero ? !(hn == 1 && t_high[0] == 0 && ln == 1 && t_low[0] == 0)
                       : !same_limbs(t_low, ln, t_high, hn))
        return BF_RETRY;
    bf_write_integer(dst, t_high, hn, u, y->negative);
    return BF_DONE;
}

// The first exponent from p at which |y|'s integer fits `words` words: a guess from its bit
// length, which the caller corrects by one when it is off.
static int held_exponent_guess(const BinFloat* y, int p, int words) {
    if (y->n == 0) return p;
    const double over = double(bf_bits(y) + 1) - 16.0 * words;
    int u = over > 0 ? int(over / BITS_PER_UNIT) : p;
    return u > p ? u : p;
}

// Whether the integer at a unit u > 0 passes `words` words whatever the value within e, told
// from the bit lengths alone: with e below 2^(b - 2), |y| - e >= 2^(b - 2), and 2^(b - 2) /
// 10^(8u) >= 2^(16 words + 1) leaves an integer of 2^(16 words) or more. A far unit's power
// is then not made to learn it.
static bool certainly_too_long(const BinFloat* y, ErrorBound e, int u, int words) {
    if (u <= 0 || y->n == 0) return false;
    const long b = bf_bits(y);
    if (e.ulps != 0 && error_bits(e) > b - 2) return false;
    return double(b - 2) - BITS_PER_UNIT_ABOVE * u >= 16.0 * words + 1;
}

BfOutcome bf_truncate(MpNumber* dst, const BinFloat* y, ErrorBound e, int p, int words) {
    int u = held_exponent_guess(y, p, words);
    BfOutcome outcome;
    while ((outcome = certainly_too_long(y, e, u, words)
                          ? BF_TOO_LARGE
                          : bf_truncate_at(dst, y, e, u, words)) == BF_TOO_LARGE)
        if (++u > MP_EXP_MAX) return BF_TOO_LARGE;
    if (outcome != BF_DONE) return outcome;
    // the guess may be coarse by a unit or so: finer exponents that still fit
    static Word finer[4 * BF_LIMBS + 4];
    while (u > p && !certainly_too_long(y, e, u - 1, words)) {
        outcome = bf_truncate_at(finer, y, e, u - 1, words);
        if (outcome == BF_TOO_LARGE) break;
        if (outcome == BF_RETRY) return BF_RETRY;
        mp_copy(dst, finer);
        --u;
    }
    return BF_DONE;
}

int bf_first_precision(long digits) {
    const long limbs = long(double(digits) * 0.0519051265) + 2; // log2(10) / 64, a guard limb
    return limbs < BF_LIMBS / 8 ? int(limbs) : BF_LIMBS / 8;
}

int bf_next_precision(int prec) {
    return 2 * prec <= BF_LIMBS / 2 ? 2 * prec : BF_NO_PRECISION;
}

bool bf_write_below_one(MpNumber* dst, int p) {
    if (p >= 0) return false;
    BinFloat unit_count; // 10^(-8p), exact at its limbs
    if (bf_power_of_unit(&unit_count, -p, power_limbs(-p)) != 0) return false;
    Limb m[BF_LIMBS];
    const int n = bf_floor_limbs(m, BF_LIMBS, &unit_count);
    if (n == BF_NO_ROOM) return false;
    (void)limbs_sub_1(m, n, 1); // 10^(-8p) > 1: no borrow out, and its top limb stays
    bf_write_integer(dst, m, n, p, false);
    return true;
}
