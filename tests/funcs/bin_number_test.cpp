// The way into and out of the binary form against GMP: a stored decimal number's conversion
// within its stated bound, the powers of ten, the error sums, and the truncation of a value
// known within a bound, which must be that of every value the bound allows, or a retry.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "arith/reference.h"
#include "bin_reference.h"
#include "funcs/bin_number.h"
#include "funcs/ziv.h"

namespace {

BinFloat r, y;

// The finest conversion: it works a limb finer, and its power of ten a limb finer again.
constexpr int FROM_NUMBER_LIMBS = BF_LIMBS - 2;

std::string describe(const BinFloat* v) {
    Q q;
    bf_to_q(q.v, v);
    const std::string text = q.str();
    std::ostringstream out;
    out << "n=" << v->n << " exp=" << v->exp << (v->negative ? " negative" : "");
    if (text.size() < 300) out << " = " << text;
    return out.str();
}

// q = +-m * 10^(8e).
void decimal_q(mpq_t q, const Z& m, int e, bool negative) {
    Z power;
    mpz_ui_pow_ui(power.v, 10, 8UL * unsigned(e < 0 ? -e : e));
    mpq_set_z(q, m.v);
    if (e >= 0)
        mpz_mul(mpq_numref(q), mpq_numref(q), power.v);
    else
        mpz_set(mpq_denref(q), power.v);
    mpq_canonicalize(q);
    if (negative) mpq_neg(q, q);
}

std::vector<Word> number_room(int words) {
    return std::vector<Word>(size_t(words) + 4, 0);
}

TEST(BinNumber, FromNumberWithinItsBound) {
    Rng rng(51);
    for (int round = 0; round < 1500; ++round) {
        const int length = round % 10 == 0 ? rng.range(1, 200) : rng.range(1, 12);
        const std::vector<Word> words = rng.mantissa(length);
        const int e = round % 25 == 0 ? rng.range(-MP_EXP_MAX, MP_EXP_MAX) : rng.range(-60, 60);
        const int negative = rng.below(2);
        std::vector<Word> x = number_room(length + 2);
        store_words(x.data(), words, e, negative);
        const int prec = round % 3 == 0 ? rng.range(1, FROM_NUMBER_LIMBS) : rng.range(1, 10);
        const std::uint64_t c = bf_from_number(&r, x.data(), prec);
        Value v = value_of(x.data());
        Q exact, got;
        decimal_q(exact.v, v.mantissa, e, negative);
        bf_to_q(got.v, &r);
        const std::string what = "M=" + v.mantissa.str().substr(0, 200) +
                                 " e=" + std::to_string(e) + " prec " + std::to_string(prec) +
                                 " bound " + std::to_string(c);
        ASSERT_TRUE(well_formed(&r, prec)) << what;
        if (c == 0) {
            ASSERT_TRUE(mpq_equal(got.v, exact.v)) << what << ": said exact, got " << describe(&r);
        } else {
            ASSERT_TRUE(within_relative(got.v, exact.v, double(c), prec))
                << what << ": got " << describe(&r);
        }
    }
}

// A value k / 2^j stored as M 10^(8e) (8(-e) >= j), or k 10^(8e) for e > 0.
struct BinaryFraction {
    const char* k;
    int j;
    int e;
};

// Such a value comes in exact, with the bound 0, at every precision that holds it.
void expect_exact_conversion(const BinaryFraction& c) {
    for (int negative = 0; negative <= 1; ++negative) {
        Z k, m, power;
        mpz_set_str(k.v, c.k, 10);
        mpz_ui_pow_ui(power.v, 10, 8UL * unsigned(c.e < 0 ? -c.e : c.e));
        Q value;
        mpq_set_z(value.v, k.v);
        if (c.e <= 0) {
            mpq_div_2exp(value.v, value.v, unsigned(c.j));
            mpz_mul(m.v, k.v, power.v);
            mpz_fdiv_q_2exp(m.v, m.v, unsigned(c.j));
        } else {
            mpz_mul(mpq_numref(value.v), mpq_numref(value.v), power.v);
            mpz_set(m.v, k.v);
        }
        if (negative) mpq_neg(value.v, value.v);
        const int length = z_words(m);
        std::vector<Word> x = number_room(length + 2);
        store_number(x.data(), m, c.e, negative, length);
        for (int prec : {2, 3, 8, FROM_NUMBER_LIMBS}) {
            const std::uint64_t bound = bf_from_number(&r, x.data(), prec);
            Q got;
            bf_to_q(got.v, &r);
            EXPECT_EQ(bound, 0u) << c.k << "/2^" << c.j << " at 10^(8*" << c.e << ") prec " << prec;
            EXPECT_TRUE(mpq_equal(got.v, value.v))
                << c.k << "/2^" << c.j << " prec " << prec << ": " << describe(&r);
        }
    }
}

TEST(BinNumber, FromNumberExactForBinaryFractions) {
    const BinaryFraction cases[] = {
        {"1", 1, -1},                              // 0.5
        {"3", 3, -1},                              // 0.375
        {"1024", 0, 0},                            // 1024
        {"1", 8, -1},                              // 0.00390625
        {"1", 20, -3},                             // 2^-20
        {"12345", 33, -5},                         // 12345 / 2^33
        {"1267650600228229401496703205376", 0, 0}, // 2^100
        {"7", 200, -25},
        {"3", 0, 1},  // 3 * 10^8
        {"0", 0, -3}, // zero
    };
    for (const BinaryFraction& c : cases)
        expect_exact_conversion(c);
}

// Fails: the quotient by 5^(8|e|) keeps the low zero limbs of the mantissa's trailing
// decimal zeros (0.5 at 10^-400 is 2^399 2^-400), and they count against prec: bound 1.
TEST(BinNumber, FromNumberExactWithTrailingZeroGroups) {
    const BinaryFraction cases[] = {
        {"1", 1, -50}, // 0.5 held at 400 places: its mantissa 5 10^399
        {"3", 2, -50}, // 0.75 there
    };
    for (const BinaryFraction& c : cases)
        expect_exact_conversion(c);
}

TEST(BinNumber, PowersOfTenWithinTheirBound) {
    Rng rng(52);
    std::vector<long> ks = {0,   1,  -1,   2,     -2,    7,      8,     63,
                            -63, 64, 1000, -1000, 32767, -32767, 65534, -65534};
    for (int i = 0; i < 60; ++i)
        ks.push_back(rng.range(-300, 300));
    for (long k : ks)
        for (int prec : {1, 2, 5, 40, BF_LIMBS - 1}) {
            const std::uint64_t c = bf_power_of_unit(&r, k, prec);
            Q exact, got;
            Z one(1);
            decimal_q(exact.v, one, int(k), false);
            bf_to_q(got.v, &r);
            ASSERT_TRUE(well_formed(&r, prec)) << k;
            if (c == 0) {
                ASSERT_TRUE(mpq_equal(got.v, exact.v)) << "10^(8*" << k << ") prec " << prec;
            } else {
                ASSERT_TRUE(within_relative(got.v, exact.v, double(c), prec))
                    << "10^(8*" << k << ") prec " << prec << " bound " << c;
            }
        }
}

// Fails (an assertion in a build with them; past the storage without): the powers of five
// are formed one limb finer than asked, BF_LIMBS + 1 at the full precision, which the
// square root's scaling asks for.
TEST(BinNumber, PowersOfTenAtTheFullPrecision) {
    for (long k : {1L, 600L, 1100L, -1100L}) {
        const std::uint64_t c = bf_power_of_unit(&r, k, BF_LIMBS);
        Q exact, got;
        Z one(1);
        decimal_q(exact.v, one, int(k), false);
        bf_to_q(got.v, &r);
        ASSERT_TRUE(well_formed(&r, BF_LIMBS)) << k;
        EXPECT_TRUE(within_relative(got.v, exact.v, double(c == 0 ? 1 : c), BF_LIMBS))
            << "10^(8*" << k << ") bound " << c;
    }
}

// e as an exact rational: ulps 2^exp.
void error_q(mpq_t q, ErrorBound e) {
    mpq_set_ui(q, 0, 1);
    mpz_set_ui(mpq_numref(q), e.ulps);
    q_scale_2exp(q, e.exp);
}

TEST(BinNumber, ErrorSumBoundsBoth) {
    Rng rng(53);
    for (int round = 0; round < 3000; ++round) {
        const int kind = rng.below(4);
        ErrorBound a = {rng.g() >> rng.range(2, 63), long(rng.range(-3000, 3000))};
        ErrorBound b = {rng.g() >> rng.range(2, 63), a.exp + rng.range(-130, 130)};
        if (kind == 0) a.ulps = 0;
        if (kind == 1) b.ulps = (std::uint64_t(1) << 62) - 1;
        const ErrorBound s = error_sum(a, b);
        Q qa, qb, qs, sum;
        error_q(qa.v, a);
        error_q(qb.v, b);
        error_q(qs.v, s);
        mpq_add(sum.v, qa.v, qb.v);
        ASSERT_LE(mpq_cmp(sum.v, qs.v), 0) << a.ulps << "*2^" << a.exp << " + " << b.ulps << "*2^"
                                           << b.exp << " -> " << s.ulps << "*2^" << s.exp;
        ASSERT_LT(s.ulps, std::uint64_t(1) << 63);
        // not loose: within a factor 4 of the sum and a unit of its exponent
        Q slack;
        mpq_mul_2exp(slack.v, sum.v, 2);
        mpq_set_ui(sum.v, 1, 1);
        q_scale_2exp(sum.v, s.exp + 2);
        mpq_add(slack.v, slack.v, sum.v);
        ASSERT_LE(mpq_cmp(qs.v, slack.v), 0) << "loose: " << s.ulps << "*2^" << s.exp;
    }
}

// The scalings of a bound stay above the exact product, and within a unit of their exponent.
TEST(BinNumber, ErrorTimesBoundsTheProduct) {
    Rng rng(57);
    for (int round = 0; round < 3000; ++round) {
        const ErrorBound a = {rng.g() >> rng.range(2, 63), long(rng.range(-3000, 3000))};
        const std::uint64_t k = rng.g() >> rng.range(0, 63);
        const long shift = long(rng.range(-200, 200));
        Q qa, qk, product, got;
        error_q(qa.v, a);
        mpq_set_ui(qk.v, 0, 1);
        mpz_import(mpq_numref(qk.v), 1, -1, sizeof k, 0, 0, &k);
        mpq_mul(product.v, qa.v, qk.v);
        const ErrorBound t = error_times(a, k);
        error_q(got.v, t);
        ASSERT_LE(mpq_cmp(product.v, got.v), 0) << a.ulps << "*2^" << a.exp << " times " << k;
        ASSERT_LT(t.ulps, std::uint64_t(1) << 49);
        Q slack;
        mpq_set_ui(slack.v, 1, 1);
        q_scale_2exp(slack.v, t.exp + 1);
        mpq_add(slack.v, slack.v, product.v);
        ASSERT_LE(mpq_cmp(got.v, slack.v), 0) << "loose: " << t.ulps << "*2^" << t.exp;
        const ErrorBound s2 = error_times_2exp(a, shift);
        error_q(got.v, s2);
        q_scale_2exp(qa.v, shift);
        ASSERT_EQ(mpq_cmp(got.v, qa.v), 0);
    }
    EXPECT_TRUE(error_is_exact(error_times(EXACT_VALUE, 5)));
    EXPECT_EQ(error_bits(EXACT_VALUE), ERROR_BITS_EXACT);
    EXPECT_EQ(error_bits(ErrorBound{5, -10}), -7); // 5 * 2^-10 < 2^-7
}

// The one retry loop: it doubles the limbs while the evaluation straddles a boundary, keeps a
// precision the evaluation raised, and ends unsettled, never with an unproven value, when the
// finest precision still straddles one.
TEST(ZivLoop, DoublesTheLimbsAndEndsUnsettled) {
    std::vector<int> seen;
    const FuncStatus never = ziv_loop(3, [&](int& prec) {
        seen.push_back(prec);
        return BF_RETRY;
    });
    EXPECT_EQ(never, FUNC_UNSETTLED);
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 12, 24, 48, 96}));
    seen.clear();
    const FuncStatus raised = ziv_loop(2, [&](int& prec) {
        seen.push_back(prec);
        if (prec == 2) prec = 10;
        return prec >= 20 ? BF_DONE : BF_RETRY;
    });
    EXPECT_EQ(raised, FUNC_OK);
    EXPECT_EQ(seen, (std::vector<int>{2, 20}));
    EXPECT_EQ(ziv_loop(4, [](int&) { return BF_TOO_LARGE; }), FUNC_TOO_LARGE);
}

TEST(BinNumber, RelativeErrorBoundsTheTrueValue) {
    BinRng rng(54);
    for (int round = 0; round < 1000; ++round) {
        rng.value(&y, rng.limbs(BF_LIMBS), rng.range(-2000, 2000), rng.coin());
        const int prec = int(rng.range(1, BF_LIMBS));
        const std::uint64_t c = std::uint64_t(rng.range(1, 1 << 20));
        const ErrorBound e = error_of_units(&y, c, prec);
        // |true - y| <= c eps |true| gives |true - y| <= c eps |y| / (1 - c eps)
        Q qy, bound, limit, one_less;
        bf_to_q(qy.v, &y);
        mpq_abs(qy.v, qy.v);
        mpq_set_ui(one_less.v, 1, 1);
        Q ce;
        mpq_set_ui(ce.v, unsigned(c), 1);
        mpq_div_2exp(ce.v, ce.v, 64UL * unsigned(prec - 1));
        mpq_sub(one_less.v, one_less.v, ce.v);
        if (mpq_sgn(one_less.v) <= 0) continue;
        mpq_mul(limit.v, qy.v, ce.v);
        mpq_div(limit.v, limit.v, one_less.v);
        error_q(bound.v, e);
        ASSERT_LE(mpq_cmp(limit.v, bound.v), 0)
            << c << " eps at prec " << prec << " of " << describe(&y);
    }
}

TEST(BinNumber, FloorLimbsAgainstGmp) {
    BinRng rng(55);
    static Limb q[BF_LIMBS + 8];
    for (int round = 0; round < 3000; ++round) {
        rng.any(&y, BF_LIMBS, 0);
        if (!bf_is_zero(&y)) y.exp = rng.range(-64L * y.n - 100, 64L * 20);
        const int room = int(rng.range(1, BF_LIMBS));
        for (Limb& x : q)
            x = 0xA5A5A5A5A5A5A5A5ull;
        const int n = bf_floor_limbs(q, room, &y);
        Q qy;
        bf_to_q(qy.v, &y);
        Z floor_v, got;
        mpz_tdiv_q(floor_v.v, mpq_numref(qy.v), mpq_denref(qy.v));
        mpz_abs(floor_v.v, floor_v.v);
        const int needed =
            mpz_sgn(floor_v.v) == 0 ? 1 : int((mpz_sizeinbase(floor_v.v, 2) + 63) / 64);
        if (needed > room) {
            ASSERT_EQ(n, -1) << describe(&y) << " room " << room;
            continue;
        }
        ASSERT_EQ(n, needed) << describe(&y);
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, q);
        ASSERT_EQ(mpz_cmp(got.v, floor_v.v), 0) << describe(&y);
        ASSERT_EQ(q[room], 0xA5A5A5A5A5A5A5A5ull) << "written past the room, " << describe(&y);
    }
}

TEST(BinNumber, WriteIntegerAgainstGmp) {
    BinRng rng(56);
    static Limb t[BF_LIMBS];
    for (int round = 0; round < 1000; ++round) {
        int tn = rng.limbs(BF_LIMBS / 4);
        for (int i = 0; i < tn; ++i)
            t[i] = rng.limb();
        if (round % 20 == 0) {
            tn = 1;
            t[0] = 0;
        }
        tn = limbs_trim(t, tn);
        const int u = int(rng.range(-MP_EXP_MAX, MP_EXP_MAX));
        const bool negative = rng.coin();
        std::vector<Word> dst = number_room(4 * tn + 2);
        bf_write_integer(dst.data(), t, tn, u, negative);
        Z expected;
        mpz_import(expected.v, size_t(tn), -1, sizeof(Limb), 0, 0, t);
        const Value v = value_of(dst.data());
        ASSERT_EQ(mpz_cmp(v.mantissa.v, expected.v), 0);
        ASSERT_EQ(v.exp, u);
        ASSERT_EQ(mp_read_header(dst.data()).length, z_words(expected));
        ASSERT_EQ(v.negative, mpz_sgn(expected.v) != 0 && negative) << "zero has a plus sign";
    }
}

// --- truncation ---------------------------------------------------------------------------

// The truncation toward zero of v at 10^(8u), signed.
void truncation_at(Z& t, const mpq_t v, int u) {
    Z power, num;
    mpz_ui_pow_ui(power.v, 10, 8UL * unsigned(u < 0 ? -u : u));
    mpz_set(num.v, mpq_numref(v));
    Z den;
    mpz_set(den.v, mpq_denref(v));
    if (u >= 0)
        mpz_mul(den.v, den.v, power.v);
    else
        mpz_mul(num.v, num.v, power.v);
    mpz_tdiv_q(t.v, num.v, den.v);
}

// The ends of [y - e, y + e], and the same interval widened by 2^-100 of |y| + e on each side.
struct Interval {
    Q low, high, wide_low, wide_high;
};

void interval_of(Interval* in, const BinFloat* value, ErrorBound e) {
    Q qy, qe, slack;
    bf_to_q(qy.v, value);
    error_q(qe.v, e);
    mpq_sub(in->low.v, qy.v, qe.v);
    mpq_add(in->high.v, qy.v, qe.v);
    mpq_abs(slack.v, qy.v);
    mpq_add(slack.v, slack.v, qe.v);
    mpq_div_2exp(slack.v, slack.v, 100);
    mpq_sub(in->wide_low.v, in->low.v, slack.v);
    mpq_add(in->wide_high.v, in->high.v, slack.v);
}

// What the truncation at u must give: both ends' integers, and whether the widened interval
// keeps them (a retry is then needless).
struct AtUnit {
    Z low, high;
    bool same;
    bool clear; // the widened ends agree too
};

void at_unit(AtUnit* a, const Interval& in, int u) {
    truncation_at(a->low, in.low.v, u);
    truncation_at(a->high, in.high.v, u);
    a->same = mpz_cmp(a->low.v, a->high.v) == 0;
    Z wl, wh;
    truncation_at(wl, in.wide_low.v, u);
    truncation_at(wh, in.wide_high.v, u);
    a->clear = a->same && mpz_cmp(wl.v, a->low.v) == 0 && mpz_cmp(wh.v, a->high.v) == 0;
}

std::string case_text(const BinFloat* value, ErrorBound e, int u, int words) {
    std::ostringstream out;
    out << "y: limbs (top first)";
    for (int i = value->n - 1; i >= 0; --i)
        out << " " << value->m[i];
    out << ", " << describe(value) << "; e=" << e.ulps << "*2^" << e.exp << " u=" << u
        << " words=" << words;
    return out.str();
}

// dst = t * 10^(8u), its words without leading zeros, zero with a plus sign.
void expect_written(const MpNumber* dst, const Z& t, int u, const std::string& what) {
    const Value v = value_of(dst);
    Z magnitude;
    mpz_abs(magnitude.v, t.v);
    EXPECT_EQ(v.exp, u) << what;
    EXPECT_EQ(mpz_cmp(v.mantissa.v, magnitude.v), 0)
        << what << ": wrote " << v.mantissa.str() << ", truncation " << t.str();
    EXPECT_EQ(v.negative, mpz_sgn(t.v) < 0) << what << ": sign";
    EXPECT_EQ(mp_read_header(dst).length, z_words(magnitude)) << what << ": length";
}

// A unit near y's magnitude (its integer a few groups long), or far from it.
int unit_near(BinRng& rng, const BinFloat* value) {
    const long bits = bf_is_zero(value) ? 0 : bf_bits(value);
    const int top = int(std::floor(double(bits) / 26.575424759098897));
    return int(rng.range(top - 6, top + 1));
}

void random_interval(BinRng& rng, ErrorBound* e) {
    if (rng.range(0, 9) == 0) {
        *e = {0, 0};
        return;
    }
    e->ulps = rng.g() >> rng.range(2, 63);
    if (e->ulps == 0) e->ulps = 1;
    const long bits = bf_is_zero(&y) ? 0 : bf_bits(&y);
    e->exp = bits - 64 * rng.range(0, 5) - rng.range(0, 140);
}

TEST(BinNumber, TruncateAtAgainstGmp) {
    BinRng rng(57);
    int done = 0, retries = 0;
    static Word dst[4 * BF_LIMBS + 8];
    for (int round = 0; round < 4000; ++round) {
        rng.any(&y, 12, 0);
        if (!bf_is_zero(&y)) y.exp = rng.range(-2200, 2200) - 64L * y.n;
        ErrorBound e;
        random_interval(rng, &e);
        const int u = unit_near(rng, &y);
        const int words = rng.coin() ? 4 * BF_LIMBS : int(rng.range(1, 12));
        Interval in;
        interval_of(&in, &y, e);
        AtUnit a;
        at_unit(&a, in, u);
        const std::string what = case_text(&y, e, u, words);
        dst[0] = 0x7777;
        const BfOutcome outcome = bf_truncate_at(dst, &y, e, u, words);
        Z low_magnitude, high_magnitude;
        mpz_abs(low_magnitude.v, a.low.v);
        mpz_abs(high_magnitude.v, a.high.v);
        // too long at u even at the end nearer zero: no value of the interval fits
        const bool none_fits = mpz_sgn(a.low.v) * mpz_sgn(a.high.v) > 0 &&
                               z_words(low_magnitude) > words && z_words(high_magnitude) > words;
        if (!a.same && none_fits) {
            ASSERT_EQ(outcome, BF_TOO_LARGE) << what;
            continue;
        }
        if (!a.same) {
            ASSERT_EQ(outcome, BF_RETRY)
                << what << ": the ends truncate to " << a.low.str() << " and " << a.high.str();
            ASSERT_EQ(dst[0], 0x7777) << what << ": written on a retry";
            ++retries;
            continue;
        }
        Z magnitude;
        mpz_abs(magnitude.v, a.low.v);
        if (z_words(magnitude) > words) {
            ASSERT_EQ(outcome, BF_TOO_LARGE) << what;
            continue;
        }
        if (outcome == BF_RETRY) {
            EXPECT_FALSE(a.clear) << what << ": a needless retry, the truncation is "
                                  << a.low.str();
            ++retries;
            continue;
        }
        ASSERT_EQ(outcome, BF_DONE) << what;
        expect_written(dst, a.low, u, what);
        ++done;
    }
    EXPECT_GT(done, 2000);
    EXPECT_GT(retries, 100);
}

struct HeldUnitCounts {
    int done = 0, coarser = 0, needless = 0;
    std::string first_needless;
};

// bf_truncate over random values and bounds: the unit p, or the first coarser one at which
// every value's integer fits `words` words; a retry only where a boundary or the choice of
// the unit lies within the bound, else counted as needless.
void held_unit_sweep(HeldUnitCounts* counts) {
    BinRng rng(58);
    static Word dst[4 * BF_LIMBS + 8];
    for (int round = 0; round < 2500; ++round) {
        rng.any(&y, 12, 0);
        if (!bf_is_zero(&y)) y.exp = rng.range(-2200, 2200) - 64L * y.n;
        ErrorBound e;
        random_interval(rng, &e);
        const int p = unit_near(rng, &y) - int(rng.range(0, 30));
        const int words = int(rng.range(1, 40));
        Interval in;
        interval_of(&in, &y, e);
        const std::string what = case_text(&y, e, p, words);
        // the held unit of each end: the first from p at which its integer fits
        int held[2];
        for (int end = 0; end < 2; ++end) {
            int u = p;
            for (;; ++u) {
                Z t;
                truncation_at(t, end == 0 ? in.low.v : in.high.v, u);
                mpz_abs(t.v, t.v);
                if (z_words(t) <= words) break;
            }
            held[end] = u;
        }
        const BfOutcome outcome = bf_truncate(dst, &y, e, p, words);
        AtUnit a;
        at_unit(&a, in, held[1]);
        // an interval across zero holds values held at p as well
        const bool across_zero = mpq_sgn(in.low.v) * mpq_sgn(in.high.v) < 0;
        if (held[0] != held[1] || !a.same || (across_zero && held[1] != p)) {
            ASSERT_EQ(outcome, BF_RETRY) << what << ": held at " << held[0] << " and " << held[1];
            continue;
        }
        if (outcome == BF_RETRY) {
            if (a.clear && counts->needless++ == 0)
                counts->first_needless =
                    what + ": the truncation at " + std::to_string(held[1]) + " is " + a.low.str();
            continue;
        }
        ASSERT_EQ(outcome, BF_DONE) << what;
        expect_written(dst, a.low, held[1], what);
        ++counts->done;
        counts->coarser += held[1] > p;
    }
}

TEST(BinNumber, TruncateChoosesTheHeldUnit) {
    HeldUnitCounts counts;
    held_unit_sweep(&counts);
    EXPECT_GT(counts.done, 600);
    EXPECT_GT(counts.coarser, 300);
}

// Fails: the first unit tried for a value below 1 is p, where the integer is too long for
// `words`; when the bound is wider than 10^(8p) there the ends differ, and bf_truncate_at
// answers BF_RETRY before it sees that the integer cannot be held, so the coarser unit at
// which the truncation is certain is never reached.
TEST(BinNumber, TruncateRetriesOnlyWhenItMust) {
    HeldUnitCounts counts;
    held_unit_sweep(&counts);
    EXPECT_EQ(counts.needless, 0) << "needless retries of " << counts.done + counts.needless
                                  << ", the first: " << counts.first_needless;
}

// y a hair above or below a truncation boundary B = k 10^(8u), or on it: the scaled value's
// rounding must not carry y across B.
TEST(BinNumber, TruncateNearBoundaries) {
    BinRng rng(59);
    static Word dst[4 * BF_LIMBS + 8];
    int done = 0;
    for (int round = 0; round < 1500; ++round) {
        const int u = int(rng.range(-12, 12));
        Z k, boundary, power;
        mpz_set_ui(k.v, rng.g() >> rng.range(0, 60));
        if (mpz_sgn(k.v) == 0) mpz_set_ui(k.v, 1);
        mpz_ui_pow_ui(power.v, 10, 8UL * unsigned(u < 0 ? -u : u));
        Q b;
        mpq_set_z(b.v, k.v);
        if (u >= 0)
            mpz_mul(mpq_numref(b.v), mpq_numref(b.v), power.v);
        else
            mpz_set(mpq_denref(b.v), power.v);
        mpq_canonicalize(b.v);
        // y = B rounded to `bits` bits, moved by a few units of its last bit
        const long bits = rng.range(64, 64L * 8);
        const long scale = bits - long(mpz_sizeinbase(mpq_numref(b.v), 2)) +
                           long(mpz_sizeinbase(mpq_denref(b.v), 2));
        Z m;
        Q scaled;
        mpq_set(scaled.v, b.v);
        q_scale_2exp(scaled.v, scale);
        mpz_tdiv_q(m.v, mpq_numref(scaled.v), mpq_denref(scaled.v));
        const long moved = rng.range(-3, 3);
        if (moved >= 0)
            mpz_add_ui(m.v, m.v, static_cast<unsigned long>(moved));
        else
            mpz_sub_ui(m.v, m.v, static_cast<unsigned long>(-moved));
        bf_from_z(&y, m.v, -scale, rng.coin());
        ErrorBound e = {0, 0};
        if (rng.coin()) e = {std::uint64_t(rng.range(1, 3)), -scale - rng.range(1, 200)};
        Interval in;
        interval_of(&in, &y, e);
        AtUnit a;
        at_unit(&a, in, u);
        const std::string what = case_text(&y, e, u, 4 * BF_LIMBS);
        const BfOutcome outcome = bf_truncate_at(dst, &y, e, u, 4 * BF_LIMBS);
        if (!a.same) {
            ASSERT_EQ(outcome, BF_RETRY) << what;
            continue;
        }
        if (outcome == BF_RETRY) continue; // near a boundary a retry may be needed
        ASSERT_EQ(outcome, BF_DONE) << what;
        expect_written(dst, a.low, u, what);
        ++done;
    }
    EXPECT_GT(done, 300);
}

ErrorBound ulps_at(std::uint64_t ulps, long exp) {
    return {ulps, exp};
}

// Exact values on a boundary, the interval around zero, and ends just either side of one.
struct TruncateCase {
    std::int64_t m;
    long exp; // y = m 2^exp
    ErrorBound e;
    int p;
    int words;
    BfOutcome outcome;
    const char* t; // the integer written at 10^(8 unit)
    int unit;
};

void expect_truncation(const TruncateCase& c) {
    static Word dst[4 * BF_LIMBS + 8];
    bf_set_i64(&y, c.m);
    bf_mul_2exp(&y, &y, c.exp);
    const std::string what = case_text(&y, c.e, c.p, c.words);
    const BfOutcome outcome = bf_truncate(dst, &y, c.e, c.p, c.words);
    EXPECT_EQ(outcome, c.outcome) << what;
    if (outcome != BF_DONE || c.outcome != BF_DONE) return;
    Z t;
    mpz_set_str(t.v, c.t, 10);
    expect_written(dst, t, c.unit, what);
}

TEST(BinNumber, TruncateEdgeCases) {
    const TruncateCase cases[] = {
        {1, -1, ulps_at(0, 0), -9, 100, BF_DONE,
         "500000000000000000000000000000000000000000000000"
         "000000000000000000000000",
         -9},                                                       // 0.5 on a boundary
        {-1, -1, ulps_at(0, 0), -1, 100, BF_DONE, "-50000000", -1}, // -0.5
        {1, -1, ulps_at(1, -300), -1, 100, BF_RETRY, "", 0},        // 0.5 +- 2^-300
        {3, 0, ulps_at(0, 0), 0, 1, BF_DONE, "3", 0},
        {390625, 8, ulps_at(0, 0), 0, 100, BF_DONE, "100000000", 0}, // 10^8 at 1
        {390625, 8, ulps_at(1, -80), 0, 100, BF_RETRY, "", 0},
        {390625, 8, ulps_at(1, -80), 1, 100, BF_RETRY, "", 0},
        {0, 0, ulps_at(0, 0), -9, 100, BF_DONE, "0", -9},       // zero
        {0, 0, ulps_at(1, -300), -9, 100, BF_DONE, "0", -9},    // around zero
        {1, -300, ulps_at(2, -300), -9, 100, BF_DONE, "0", -9}, // straddling zero
        {-1, -300, ulps_at(2, -300), -9, 100, BF_DONE, "0", -9},
        {1, -200, ulps_at(1, -190), -9, 100, BF_RETRY, "", 0}, // reaching a unit
        {0, 0, ulps_at(1, 0), 0, 100, BF_RETRY, "", 0},        // +-1 around 0 at 1
        {0, 0, ulps_at(1, 0), 1, 100, BF_DONE, "0", 1},
        {99999999, 0, ulps_at(0, 0), 0, 1, BF_DONE, "0", 1}, // 2 words: 1 does not fit
        {65535, 0, ulps_at(0, 0), 0, 1, BF_DONE, "65535", 0},
        {65536, 0, ulps_at(0, 0), 0, 1, BF_DONE, "0", 1},
        {1, 64, ulps_at(0, 0), 0, 1, BF_DONE, "1844", 2}, // 2^64 in one word
        {1, 64, ulps_at(0, 0), 0, 3, BF_DONE, "184467440737", 1},
        // ends exactly on a boundary: the low one belongs to the truncation, the high one not
        {5, -2, ulps_at(1, -2), 0, 100, BF_DONE, "1", 0},   // [1, 1.5]
        {7, -2, ulps_at(1, -2), 0, 100, BF_RETRY, "", 0},   // [1.5, 2]
        {3, -1, ulps_at(1, -1), 0, 100, BF_RETRY, "", 0},   // [1, 2]
        {-5, -2, ulps_at(1, -2), 0, 100, BF_DONE, "-1", 0}, // [-1.5, -1]
        // a bound with bits below y's lowest: a hair past the boundary, or a hair short of it
        {5, -2, ulps_at((1UL << 40) + 1, -42), 0, 100, BF_RETRY, "", 0},
        {7, -2, ulps_at((1UL << 40) - 1, -42), 0, 100, BF_DONE, "1", 0},
        // at 10^-8: 1.25 on a boundary, and 1.25 + 2^-40 within 2^-41 clear of it
        {5, -2, ulps_at(1, -200), -1, 100, BF_RETRY, "", 0},
        {(5L << 38) + 1, -40, ulps_at(1, -41), -1, 100, BF_DONE, "125000000", -1},
        {(5L << 38) + 1, -40, ulps_at(1, -40), -1, 100, BF_DONE, "125000000", -1}, // low end on it
        {(5L << 38) + 1, -40, ulps_at(3, -41), -1, 100, BF_RETRY, "", 0},
    };
    for (const TruncateCase& c : cases)
        expect_truncation(c);
    static Word dst[4 * BF_LIMBS + 8];
    // 99999999 in one word: coarser, its integer 0 at 10^8 (99999999 needs 2 words)
    bf_set_u64(&y, 99999999);
    EXPECT_EQ(bf_truncate_at(dst, &y, {0, 0}, 0, 1), BF_TOO_LARGE);
    // beyond the exponent range
    EXPECT_EQ(bf_truncate_at(dst, &y, {0, 0}, MP_EXP_MAX + 1, 10), BF_TOO_LARGE);
}

// Fails: at a unit above 1 the value is scaled by an inexact 10^(-8u) and widened, so an
// exact value on a boundary there (10^8 at 10^8) is always a retry, however fine.
TEST(BinNumber, TruncateExactOnABoundaryAboveOne) {
    const TruncateCase cases[] = {
        {390625, 8, ulps_at(0, 0), 1, 100, BF_DONE, "1", 1},                // 10^8 at 10^8
        {152587890625, 16, ulps_at(0, 0), 1, 100, BF_DONE, "100000000", 1}, // 10^16
        {152587890625, 16, ulps_at(0, 0), 2, 100, BF_DONE, "1", 2},
        {1171875, 8, ulps_at(0, 0), 1, 100, BF_DONE, "3", 1}, // 3 10^8
        {390625, 8, ulps_at(0, 0), 0, 1, BF_DONE, "1", 1},    // 10^8 in one word: held at 10^8
    };
    for (const TruncateCase& c : cases)
        expect_truncation(c);
}

} // namespace
