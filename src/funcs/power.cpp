// Exponential and powers, each the true value truncated at its held unit: x^n by binary
// powering, x^y = e^(y ln x) and e^y on the binary form, in Ziv's loop.
#include <climits>
#include <cstring>

#include "funcs/bin_constants.h"
#include "funcs/bin_exp_log.h"
#include "funcs/bin_number.h"
#include "funcs/common.h"
#include "funcs/estimates.h"
#include "funcs/funcs.h"
#include "funcs/power_exact.h"
#include "funcs/ziv.h"

// Largest distance, in units, between a result's exponent and p that a result is kept at.
static constexpr int FARTHEST_UNITS = 2000;

// Brings a result to p when its integer part fits W words there; a larger one keeps its own
// exponent (its low places are gone already).
static void settle_at(MpNumber* x, int p, int W) {
    const int h = mp_exponent(x) - p;
    // a move checked to fit W words: a failure would leave x at its own exponent, as held
    if (h < 0 || (h > 0 && h <= FARTHEST_UNITS && mp_words_for_units(h) + mp_length(x) <= W))
        (void)bring_to_exponent(x, p, ROUND_DOWN);
}

// dst = 1 at exponent p: x^0, 1^y and e^0, exact.
static FuncStatus one_at(MpNumber* dst, int p) {
    set_from_text(dst, "1.0");
    return bring_to_exponent(dst, p, ROUND_DOWN) == MP_OK ? FUNC_OK : FUNC_TOO_LARGE;
}

// Significant digits a result of about 10^lead10 needs at exponent p in W words: from its
// leading digit to the unit, at least one, at most what W words hold.
static long result_digits(double lead10, int p, int W) {
    const double d = lead10 - 8.0 * p + 2;
    const double most = W * 16 * 0.30103 + 10;
    return d < 1 ? 1 : d > most ? long(most) : long(d);
}

static int first_precision(double lead10, int p, int W) {
    const int prec = bf_first_precision(result_digits(lead10, p, W));
    return prec > 2 ? prec : 2;
}

// After a retry: the boundary the bound e around y straddled (the truncation of y + e) into
// dst; true when it is the value itself, b^den == |x|^num. y > 0.
static bool boundary_is_value(MpNumber* dst, const BinFloat* y, ErrorBound e, int p, int W,
                              const MpNumber* x, std::uint64_t den, std::int64_t num) {
    BinFloat above, step;
    bf_set_u64(&step, e.ulps);
    bf_mul_2exp(&step, &step, e.exp);
    bf_add(&above, y, &step, BF_LIMBS); // exact: e lies a few bits below y's last limb
    return truncate_held(dst, &above, EXACT_VALUE, p, W) == BF_DONE &&
           power_identity(dst, den, x, num);
}

// --- integer powers -----------------------------------------------------------------------
static constexpr double LOG10_2 = 0.30102999566398120;
static constexpr double LOG2_10 = 3.32192809488736235;
// Powers at or past these decimal exponents cannot be held: above the highest exponent with
// its W words, or below the lowest exponent (a power that small is a data error, not zero).
static constexpr double LARGEST_LEAD10 = 8.0 * (MP_EXP_MAX + 1) + 16 * FUNCS_WORD_LIMIT * LOG10_2;
static constexpr double SMALLEST_LEAD10 = -8.0 * (MP_EXP_MAX + 1);
// M^n is formed exactly when n (bits(M) - 1) is at most this: a power whose exact value is a
// truncation boundary held in W words has M^n below 2^(16 W) when n > 0 (the held integer is
// M^n times a power of ten), and below 2^(16 W * log2 5) when n < 0 (M^n B = 10^j for the
// held integer B < 2^(16 W) asks M^n to be a power of 2 or 5 and B the cofactor). M^n then
// has at most twice these bits, within the binary form's room.
static constexpr long EXACT_POWER_BITS = 8192;
static_assert(EXACT_POWER_BITS >= 16 * FUNCS_POWER_WORD_LIMIT * 2.33,
              "every boundary power is exact");
static_assert(2 * EXACT_POWER_BITS <= 64L * (BF_LIMBS - 1), "an exact power fits the binary form");

// n log2 |x| for |x| = M 10^places: where the power's leading bit lies (exact for a power of
// two to a power of two, as the range edges of x^y need).
static double power_log2(const BinFloat* m, long places, long n) {
    double mantissa = 0;
    long e2 = 0;
    bf_frexp(m, &mantissa, &e2);
    return double(n) * (estimate_log2(mantissa, e2) + double(places) * LOG2_10);
}

// 10^0 .. 10^19, the powers of ten a limb holds.
static constexpr int TENS_IN_A_LIMB = 19;
static constexpr Limb TEN_POWERS[TENS_IN_A_LIMB + 1] = {1,
                                                        10,
                                                        100,
                                                        1000,
                                                        10000,
                                                        100000,
                                                        1000000,
                                                        10000000,
                                                        100000000,
                                                        1000000000,
                                                        10000000000,
                                                        100000000000,
                                                        1000000000000,
                                                        10000000000000,
                                                        100000000000000,
                                                        1000000000000000,
                                                        10000000000000000,
                                                        100000000000000000,
                                                        1000000000000000000,
                                                        10000000000000000000u};

// 10^j, 1 <= j <= 19, as a prepared divisor, each made the first time it is met.
static const LimbDivisor* ten_to(int j) {
    static LimbDivisor divisors[TENS_IN_A_LIMB + 1];
    static Limb normalised[TENS_IN_A_LIMB + 1];
    if (divisors[j].inverse == 0) // a prepared reciprocal is never 0
        limbs_prepare_divisor(&divisors[j], &normalised[j], &TEN_POWERS[j], 1);
    return &divisors[j];
}

// Scales up to this are products by a few limbs in place (cheaper than the power's product).
static constexpr long SHORT_SCALE = 6 * TENS_IN_A_LIMB;

// floor(P 10^k) for the exact integer P into t (room BF_LIMBS); its limbs, BF_NO_ROOM when
// the operands would not fit the binary form.
static int scaled_exact(Limb* t, const BinFloat* power, long k) {
    if (k >= 0 && k <= SHORT_SCALE) { // a short scale: by a few limbs in place
        int tn = power->n;
        std::memcpy(t, power->m, sizeof(Limb) * tn);
        for (long left = k; left > 0; left -= TENS_IN_A_LIMB) {
            const Limb ten = TEN_POWERS[left < TENS_IN_A_LIMB ? left : TENS_IN_A_LIMB];
            const Limb carry = limbs_mul_add_small(t, tn, ten, 0);
            if (carry != 0) t[tn++] = carry;
        }
        return tn;
    }
    if (k < 0 && k >= -TENS_IN_A_LIMB) { // by one limb 10^-k
        const int tn = power->n;
        (void)limbs_divide_by_limb(t, power->m, tn, ten_to(int(-k)));
        return limbs_trim(t, tn);
    }
    BinFloat ten;
    if (power_of_ten_places(&ten, k >= 0 ? k : -k, BF_LIMBS - 1) != 0) return BF_NO_ROOM; // inexact
    if (k >= 0) {
        if (bf_bits(power) + bf_bits(&ten) > 64L * (BF_LIMBS - 1)) return BF_NO_ROOM;
        BinFloat product;
        bf_mul(&product, power, &ten, BF_LIMBS);
        return bf_floor_limbs(t, BF_LIMBS, &product);
    }
    static Limb whole[BF_LIMBS + 2], divisor[BF_LIMBS + 2], rest[BF_LIMBS + 2];
    const int wn = bf_floor_limbs(whole, BF_LIMBS, power);
    const int dn = bf_floor_limbs(divisor, BF_LIMBS, &ten);
    if (wn == BF_NO_ROOM || dn == BF_NO_ROOM) return BF_NO_ROOM;
    if (dn > wn) {
        t[0] = 0;
        return 1;
    }
    limbs_divide(t, rest, whole, wn, divisor, dn);
    return limbs_trim(t, wn - dn + 1);
}

// The exact power written as it is: M^n 10^(places n), an integer P times a power of ten,
// truncated at p or at the first coarser unit at which it fits W words (header included,
// as the long products always counted), by integer products and quotients alone, so that
// a power on a boundary (10^32767) is that boundary. Not formed when the operands would not
// fit the binary form (Ziv's loop and the exact test then take it).
enum DecimalPower { POWER_WRITTEN, POWER_TOO_LARGE, POWER_NOT_FORMED };
static DecimalPower decimal_power(MpNumber* dst, const BinFloat* m, long places, std::uint64_t n,
                                  int p, int W) {
    BinFloat power;
    exact_integer_power(&power, m, n);
    const long d = places * long(n);
    // the unit from the value's size, then corrected on the exact integer
    const double digits = double(bf_bits(&power)) * LOG10_2 + double(d);
    const double over = digits - 16.0 * (W - 2) * LOG10_2;
    int u = over > 8.0 * p ? int(over / 8) : p;
    static Limb t[BF_LIMBS + 2], finer[BF_LIMBS + 2];
    for (int tries = 0; tries < 4; ++tries) {
        if (u > MP_EXP_MAX) return POWER_TOO_LARGE;
        const int tn = scaled_exact(t, &power, d - 8L * u);
        if (tn == BF_NO_ROOM) return POWER_NOT_FORMED;
        const int length = limbs_word_length(t, tn);
        if (length + mp_header_words_for(u, length) > W) {
            ++u;
            continue;
        }
        if (u > p) { // a finer unit that still fits is the held one
            const int fn = scaled_exact(finer, &power, d - 8L * (u - 1));
            const int flength = fn == BF_NO_ROOM ? W + 1 : limbs_word_length(finer, fn);
            if (fn != BF_NO_ROOM && flength + mp_header_words_for(u - 1, flength) <= W) {
                --u;
                continue;
            }
        }
        bf_write_integer(dst, t, tn, u, false);
        return POWER_WRITTEN;
    }
    return POWER_NOT_FORMED;
}

// A base M 10^places with a one-limb M and a scale a limb carries, as T / 10^k: T = M 10^places
// and k = 0 when that fits a limb, T = M and k = -places for -13 <= places < 0 (so that
// twice k fives and k more fit a limb). False for any other.
struct ShortBase {
    Limb times;
    int fives;
};
static bool short_base(ShortBase* b, const BinFloat* m, long places) {
    if (m->n != 1) return false;
    if (places < 0) {
        *b = {m->m[0], int(-places)};
        return places >= -FIVES_IN_A_LIMB / 2;
    }
    *b = {0, 0};
    return places <= TENS_IN_A_LIMB &&
           !__builtin_mul_overflow(m->m[0], TEN_POWERS[places], &b->times);
}

// Below these limbs a product by the whole base costs less than the quotients by a limb (as
// measured: their steps wait on each other).
static constexpr int SHORT_BASE_LIMBS = 8;

// r = (T / 10^k)^n at prec limbs by binary powering in which a product by the base is a
// product by the limb T, 2^k taken from the exponent and the factors 5^k left owed: r is the
// power times 5^owed, and the owed fives are divided out by one limb 5^owed before a square
// would take them past a limb (a square doubles them), and at the end. So only the squarings
// are long. Returns r's relative error count in units of eps: a square 2c + 2, a product or
// a quotient by a limb c + 2 when it is cut (exact while the power fits): below 6n.
static EpsUnits raise_short_base(BinFloat* r, ShortBase b, std::uint64_t n, int prec) {
    bf_set_u64(r, 1);
    EpsUnits c = 0;
    int owed = 0;
    for (int bit = 63 - __builtin_clzll(n); bit >= 0; --bit) {
        if (2 * owed + b.fives > FIVES_IN_A_LIMB) {
            bf_div_limb(r, r, five_to(owed), prec);
            c += 2;
            owed = 0;
        }
        c = counted_product(r, r, c, r, c, prec);
        owed *= 2;
        if (((n >> bit) & 1) == 0) continue;
        const bool fits = r->n < prec;
        bf_mul_u64(r, r, b.times, prec);
        r->exp -= b.fives;
        c = fits && c == 0 ? 0 : c + 2;
        owed += b.fives;
    }
    if (owed > 0) {
        bf_div_limb(r, r, five_to(owed), prec);
        c += 2;
    }
    return c;
}

// |x|^n in Ziv's loop: x to prec limbs (error count cx), raised by binary powering (below
// n (cx + 4), raise_binary), or a short base raised with products by limbs (below 6n); for
// n < 0 its reciprocal (1 / (1 + c eps) within 1 + (c + 1) eps, and the quotient's own eps:
// c + 3). A boundary can be the value only when M^|n| is exact (EXACT_POWER_BITS): tested
// there.
static FuncStatus integer_power_ziv(MpNumber* dst, const MpNumber* x, const BinFloat* m,
                                    long places, long n, bool exact, double lead10, int p, int W) {
    const std::uint64_t un = std::uint64_t(n < 0 ? -n : n);
    ShortBase b{0, 0};
    const bool short_form = short_base(&b, m, places);
    // the bound, below 6n eps, takes bits(n) + 3 of the guard limb: digits for them too, so
    // that a large n is not certain to straddle at first
    const double bound10 = double(limb_bit_length(un) + 3) * LOG10_2;
    return ziv_loop(first_precision(lead10 + bound10, p, W), [&](int& prec) {
        BinFloat y;
        EpsUnits c = 0;
        if (short_form && prec >= SHORT_BASE_LIMBS) {
            c = raise_short_base(&y, b, un, prec);
        } else {
            BinFloat base;
            const EpsUnits cx = bf_from_number(&base, x, prec);
            c = raise_binary(&y, &base, un, cx, prec);
        }
        if (n < 0) {
            BinFloat one;
            bf_set_u64(&one, 1);
            bf_div(&y, &one, &y, prec);
            c += 3;
        }
        const ErrorBound e = error_of_units(&y, c, prec);
        const BfOutcome outcome = truncate_held(dst, &y, e, p, W);
        if (outcome == BF_RETRY && exact && boundary_is_value(dst, &y, e, p, W, x, 1, n))
            return BF_DONE;
        return outcome;
    });
}

// dst = x^n truncated at p, or at the first coarser exponent at which it fits W words
// (n != 0, |n| <= 32768, x not dst): exact and short, written as it is; else through Ziv's
// loop. FUNC_ZERO_DIVISOR for 0^-n, FUNC_TOO_LARGE when the power cannot be held.
static FuncStatus integer_power(MpNumber* dst, const MpNumber* x, long n, int p, int W) {
    if (mp_sign(x) == 0) {
        if (n < 0) return FUNC_ZERO_DIVISOR;
        mp_copy(dst, x);
        settle_at(dst, p, W);
        // a zero with its sign bit set (a negative value truncated to zero) keeps it to an
        // odd power only
        if (n % 2 == 0 && mp_read_header(dst).negative) negate(dst);
        return FUNC_OK;
    }
    BinFloat m;
    const long places = integer_and_places(&m, x);
    const double lead10 = power_log2(&m, places, n) * LOG10_2;
    if (lead10 <= SMALLEST_LEAD10 || lead10 >= LARGEST_LEAD10) return FUNC_TOO_LARGE;
    const long un = n < 0 ? -n : n;
    const bool exact = un * (bf_bits(&m) - 1) <= EXACT_POWER_BITS;
    // written exactly while M^n is within about eight times the result's limbs (as measured):
    // a longer one is cut to them by Ziv's loop at less cost, which tests a boundary exactly
    // all the same
    const bool short_power = un * (bf_bits(&m) - 1) <= 8 * 64L * first_precision(lead10, p, W);
    const DecimalPower formed = n > 0 && exact && short_power
                                    ? decimal_power(dst, &m, places, std::uint64_t(un), p, W)
                                    : POWER_NOT_FORMED;
    FuncStatus status = formed == POWER_WRITTEN ? FUNC_OK : FUNC_TOO_LARGE;
    if (formed == POWER_NOT_FORMED)
        status = integer_power_ziv(dst, x, &m, places, n, exact, lead10, p, W);
    if (status == FUNC_OK && mp_sign(x) < 0 && (un & 1)) negate(dst);
    return status;
}

// --- e^t for t = y ln x, and e^y ------------------------------------------------------
// t = y ln x (x null: t = y) to q or more limbs with its error bound *bound, refined until
// the bound is below 2^target (RELATIVE_TARGET: 2^-8 |t|). Returns the limbs used,
// ARGUMENT_OUT_OF_ROOM when the binary form's room is not enough. With y^ = y (1 + cy eps), x^ = x
// (1 + cx eps) and L^ = ln x^ within eL: |L^ - ln x| <= eL + 2 cx eps = EL, and |y^ L^ - y ln x| <=
// |y^| EL + 2 cy eps |y^| (|L^| + EL), plus the product's own eps.
static constexpr long RELATIVE_TARGET = LONG_MAX;
// Finest t, as fine as the finest evaluation of e^t and ln x (bf_next_precision's last).
static constexpr int ARGUMENT_LIMBS = BF_LIMBS / 2;
static constexpr int ARGUMENT_OUT_OF_ROOM = 0;

static ErrorBound argument_bound(const BinFloat* t, const BinFloat* yb, EpsUnits cy,
                                 const BinFloat* l, ErrorBound el, int q) {
    // 2 cy eps |y^|: |y^| < 2^bits(y^)
    const ErrorBound from_y = error_of(2 * cy, bf_bits(yb) - 64L * (q - 1));
    if (l == nullptr) return from_y;
    const long top_l =
        (bf_is_zero(l) || bf_bits(l) < error_bits(el) ? error_bits(el) : bf_bits(l)) + 1;
    const ErrorBound own = bf_is_zero(t) ? EXACT_VALUE : error_of(1, bf_bits(t) - 64L * (q - 1));
    const ErrorBound through_y = error_times_2exp(from_y, top_l);
    return error_sum(error_sum(error_times_2exp(el, bf_bits(yb)), through_y), own);
}

static int exponent_argument(BinFloat* t, ErrorBound* bound, const MpNumber* x, const MpNumber* y,
                             int q, long target) {
    while (q <= ARGUMENT_LIMBS) {
        BinFloat yb;
        const EpsUnits cy = bf_from_number(&yb, y, q);
        if (x == nullptr) {
            bf_copy(t, &yb);
            *bound = argument_bound(t, &yb, cy, nullptr, EXACT_VALUE, q);
        } else {
            BinFloat xb, l;
            const EpsUnits cx = bf_from_number(&xb, x, q);
            // 2 cx eps absolutely on ln x
            const ErrorBound el = error_sum(bf_log(&l, &xb, q), error_of(2 * cx, -64L * (q - 1)));
            bf_mul(t, &yb, &l, q);
            *bound = argument_bound(t, &yb, cy, &l, el, q);
        }
        const long goal = target == RELATIVE_TARGET ? bf_bits(t) - 8 : target;
        const long bits = error_bits(*bound);
        if (bits <= goal) return q;
        q += int((bits - goal) / 64) + 1;
    }
    return ARGUMENT_OUT_OF_ROOM;
}

// Whether |t| (within 2^bound, q limbs) is at least 32768 ln 2, the first at which the power
// of two in e^t cannot be held. d = |t| - 2^15 ln 2 with
// ln 2 below the truth by eps: its sign is certain once |d| > 2 (2^bound + 2^15 eps).
enum RangeSide { WITHIN_RANGE, BEYOND_RANGE, TOO_CLOSE_TO_TELL };
static RangeSide beyond_range(const BinFloat* t, ErrorBound bound, int q) {
    BinFloat k, d;
    bf_mul_2exp(&k, bf_ln2(q), 15);
    bf_copy(&d, t);
    d.negative = false;
    bf_sub(&d, &d, &k, q);
    const ErrorBound e = error_sum(bound, error_of(1, bf_bits(&k) - 64L * (q - 1)));
    if (bf_is_zero(&d) || bf_bits(&d) <= error_bits(e) + 1) return TOO_CLOSE_TO_TELL;
    return d.negative ? WITHIN_RANGE : BEYOND_RANGE;
}

// t = y ln x (x null: y) about, in doubles from the leading bits of x and y: enough to size
// the first evaluation. ln x in doubles is off by some 2^-50 (much more relatively near 1),
// so |y| must stay below 2^40; false otherwise.
static bool estimate_argument(double* t, const MpNumber* x, const MpNumber* y) {
    BinFloat v;
    bf_from_number(&v, y, 2);
    const double y_value = bf_to_double(&v);
    if (y_value > 0x1p40 || y_value < -0x1p40) return false;
    if (x == nullptr) {
        *t = y_value;
        return true;
    }
    bf_from_number(&v, x, 2);
    double mantissa = 0;
    long e2 = 0;
    bf_frexp(&v, &mantissa, &e2);
    *t = y_value * estimate_ln(mantissa, e2);
    return true;
}

// dst = e^t in Ziv's loop, t = y ln x (x null: t = y); y = num / den when the caller could
// write it so (den 0 otherwise), for the test of a rational result. With t within 2^bound,
// bound <= -64 (prec - 1) - 2, e^t = e^t^ (1 + 2 theta |t - t^|), |theta| <= 1, and
// e^t^ <= 2 |r^| for r^ = bf_exp(t^) within eE: the error is below eE + 2^(bits(r^) + 2 + bound).
// e^t for a t far below the unit u = 10^(8p) whose sign the bound leaves certain: 1 < e^t <
// 1 + 2t for 0 < t < 1 and 1 - |t| < e^t < 1 for t < 0, so the truncation is 1 or 1 - u. 1 + t
// may lie further from 1 than the binary form reaches, and no bound around it would stay
// clear of 1.
static bool exponential_of_tiny(MpNumber* dst, const BinFloat* t, ErrorBound bound, int p) {
    if (p >= 0 || bf_is_zero(t)) return false;
    const long t_bits = bf_bits(t);                                       // |t| < 2^t_bits
    if (t_bits >= bf_bits_below_unit(p) - 2) return false;                // 2|t| < u / 2
    if (bound.ulps != 0 && error_bits(bound) >= t_bits - 1) return false; // the sign is certain
    if (!t->negative) return one_at(dst, p) == FUNC_OK;
    return bf_write_below_one(dst, p);
}

static FuncStatus power_by_exponent(MpNumber* dst, const MpNumber* x, const MpNumber* y,
                                    std::uint64_t den, std::int64_t num, int p, int W) {
    BinFloat t;
    ErrorBound bound = EXACT_VALUE;
    double estimate = 0;
    if (!estimate_argument(&estimate, x, y)) {
        if (exponent_argument(&t, &bound, x, y, 2, RELATIVE_TARGET) == ARGUMENT_OUT_OF_ROOM)
            return FUNC_TOO_LARGE;
        estimate = bf_to_double(&t);
    }
    const double lead10 = estimate * 0.43429448190325182;
    return ziv_loop(first_precision(lead10, p, W), [&](int& prec) {
        const int q = exponent_argument(&t, &bound, x, y, prec + 1, -64L * (prec - 1) - 2);
        if (q == ARGUMENT_OUT_OF_ROOM) return BF_TOO_LARGE;
        const RangeSide range = beyond_range(&t, bound, q);
        if (range == BEYOND_RANGE) return BF_TOO_LARGE;
        if (range == TOO_CLOSE_TO_TELL) return BF_RETRY;
        if (exponential_of_tiny(dst, &t, bound, p)) return BF_DONE;
        BinFloat r;
        const ErrorBound from_exp = bf_exp(&r, &t, prec);
        const ErrorBound e = error_sum(from_exp, error_times_2exp(bound, bf_bits(&r) + 2));
        const BfOutcome outcome = truncate_held(dst, &r, e, p, W);
        if (outcome == BF_RETRY && den != 0 && boundary_is_value(dst, &r, e, p, W, x, den, num))
            return BF_DONE;
        return outcome;
    });
}

// y = num / den in lowest terms (den = 2^a 5^b), when y's digits fit 62 bits and its places
// 18; den = 0 otherwise. y is not whole.
static std::uint64_t fraction_of(const MpNumber* y, std::int64_t* num) {
    BinFloat m;
    const long places = integer_and_places(&m, y);
    if (m.n != 1 || (m.m[0] >> 62) != 0 || places < -18) return 0;
    std::uint64_t a = m.m[0];
    long twos = -places, fives = -places;
    for (; twos > 0 && a % 2 == 0; --twos)
        a /= 2;
    for (; fives > 0 && a % 5 == 0; --fives)
        a /= 5;
    std::uint64_t den = 1;
    for (; twos > 0; --twos)
        den *= 2;
    for (; fives > 0; --fives)
        den *= 5;
    *num = mp_sign(y) < 0 ? -std::int64_t(a) : std::int64_t(a);
    return den;
}

// x^y, x > 0: 1 for y = 0 or x = 1; x^n for a whole y up to 32767; else e^(y ln x), whose
// value is a truncation boundary only when it is rational: y = num / den and x a den-th
// power, tested when the bound straddles a boundary. x may be cfuncwrk2 itself.
FuncStatus power_general(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p, int W) {
    if (mp_sign(x) <= 0) return FUNC_OUT_OF_DOMAIN;
    set_from_text(dst, "1");
    if (mp_sign(y) == 0 || compare_numbers(x, dst) == 0) return one_at(dst, p);
    int n = 0;
    if (whole_value(y, dst, &n)) {
        // the range of e^t stays: |t| / ln 2 = |n log2 x| at 32768 or more is a data error
        BinFloat m;
        const double bits = power_log2(&m, integer_and_places(&m, x), n);
        if (bits >= 32768 || bits <= -32768) return FUNC_TOO_LARGE;
        return integer_power(dst, x, n, p, W);
    }
    std::int64_t num = 0;
    const std::uint64_t den = fraction_of(y, &num);
    return power_by_exponent(dst, x, y, den, num, p, W);
}

// dst = dst^n (0 <= n <= 32767): 1.0 for n = 0, dst itself for n = 1.
FuncStatus power_integer(MpNumber* dst, int n, int p, int W) {
    if (n < 0 || n > 32767) return FUNC_BAD_ARGUMENT;
    if (n == 0) {
        set_from_text(dst, "1.0");
        return FUNC_OK;
    }
    if (n == 1) return FUNC_OK;
    MpNumber* w = funcs_areas.cfuncwrk2;
    mp_copy(w, dst);
    return integer_power(dst, w, n, p, W);
}

// The applier of "^": an integer exponent gives the integer power, any other goes through
// the logarithm.
FuncStatus power_operator(MpNumber* dst, const MpNumber* y, int p, int W) {
    MpNumber* w = funcs_areas.cfuncwrk2;
    if (mp_exponent(y) != 0) {
        mp_copy(w, dst);
        return power_general(dst, w, y, p, W);
    }
    int v = 0; // |y|, its leading zero words passed over
    if (mp_sign(y) != 0 && small_integer_value(y, &v) != FUNC_OK) return FUNC_BAD_ARGUMENT;
    if (mp_sign(y) >= 0 || v == 0) return power_integer(dst, v, p, W);
    mp_copy(w, dst);
    return integer_power(dst, w, -v, p, W);
}

// The applier of "exp": e^y, exact only at y = 0.
FuncStatus exponential(MpNumber* dst, const MpNumber* y, int p, int W) {
    if (mp_sign(y) == 0) return one_at(dst, p);
    return power_by_exponent(dst, nullptr, y, 0, 0, p, W);
}

// base^0 as base / base (dst holds base): for a zero base, the zero divisor of the quotient.
static FuncStatus base_over_base(MpNumber* dst, const MpNumber* base, int p) {
    if (mp_sign(base) == 0 || constant_unset(base)) return FUNC_ZERO_DIVISOR;
    return divide_at(dst, base, p) == MP_OK ? FUNC_OK : FUNC_TOO_LARGE;
}

// dst = base^n truncated at p, or at the first coarser exponent at which it fits W words
// (the memory power commands), any signed 16-bit n; n = 0 is base / base. FUNC_ZERO_DIVISOR
// for a zero base and n <= 0, FUNC_TOO_LARGE when the power cannot be held.
FuncStatus power_integer_fixed(MpNumber* dst, const MpNumber* base, int n, int p, int W) {
    mp_copy(dst, base);
    if (n == 0) return base_over_base(dst, base, p);
    return integer_power(dst, base, n, p, W);
}
