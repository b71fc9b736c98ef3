// pi, ln 2, e^a and ln a in the binary form against MPFR: the true value enclosed by MPFR's
// results rounded down and up at a precision far finer than the bound, and the bound each
// returns checked against both ends of that enclosure.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "bin_reference.h"
#include "funcs/bin_constants.h"
#include "funcs/bin_exp_log.h"

namespace {

BinFloat a, r;

// Precisions the functions are asked for: the first evaluations and their retries.
constexpr int MAX_FUNCTION_LIMBS = BF_LIMBS / 2;

struct Mpfr {
    mpfr_t v;
    Mpfr() { mpfr_init2(v, 64); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    ~Mpfr() { mpfr_clear(v); }
};

std::string describe(const BinFloat* v) {
    std::ostringstream out;
    double m;
    long e2;
    bf_frexp(v, &m, &e2);
    out << (v->negative ? "-" : "") << m << "*2^" << e2 << " (n=" << v->n << " exp=" << v->exp
        << ")";
    return out.str();
}

// The true value f lies in [low, high] (two MPFR results rounded down and up): both ends
// within e of r, so every value between is.
::testing::AssertionResult bound_holds(const BinFloat* result, ErrorBound e, const mpfr_t low,
                                       const mpfr_t high) {
    Q qr, qe, ql, qh, d;
    bf_to_q(qr.v, result);
    mpq_set_ui(qe.v, 0, 1);
    mpz_set_ui(mpq_numref(qe.v), e.ulps);
    q_scale_2exp(qe.v, e.exp);
    mpfr_get_q(ql.v, low);
    mpfr_get_q(qh.v, high);
    for (mpq_t* end : {&ql.v, &qh.v}) {
        mpq_sub(d.v, qr.v, *end);
        mpq_abs(d.v, d.v);
        if (mpq_cmp(d.v, qe.v) > 0) {
            mpq_div(d.v, d.v, qe.v);
            return ::testing::AssertionFailure()
                   << "off by " << mpq_get_d(d.v) << " times the bound " << e.ulps << "*2^" << e.exp
                   << ", got " << describe(result);
        }
    }
    return ::testing::AssertionSuccess();
}

// The bound is no wider than 2^20 eps of max(|value|, 1): a useful one, that a retry at a
// finer precision narrows.
::testing::AssertionResult bound_is_useful(ErrorBound e, const mpfr_t value, int prec) {
    Q qe, limit;
    mpq_set_ui(qe.v, 0, 1);
    mpz_set_ui(mpq_numref(qe.v), e.ulps);
    q_scale_2exp(qe.v, e.exp);
    mpfr_get_q(limit.v, value);
    mpq_abs(limit.v, limit.v);
    Q one;
    mpq_set_ui(one.v, 1, 1);
    if (mpq_cmp(limit.v, one.v) < 0) mpq_set_ui(limit.v, 1, 1);
    q_scale_2exp(limit.v, 20 - 64L * (prec - 1));
    if (mpq_cmp(qe.v, limit.v) <= 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "bound " << e.ulps << "*2^" << e.exp << " at prec " << prec << " is loose";
}

using MpfrConstant = int (*)(mpfr_ptr, mpfr_rnd_t);

void expect_constant(const BinFloat* (*constant)(int), MpfrConstant reference, const char* name,
                     int prec) {
    const BinFloat* c = constant(prec);
    ASSERT_TRUE(well_formed(c, prec)) << name << " at " << prec;
    Mpfr low, high;
    mpfr_set_prec(low.v, 64L * prec + 128);
    mpfr_set_prec(high.v, 64L * prec + 128);
    reference(low.v, MPFR_RNDD);
    reference(high.v, MPFR_RNDU);
    // within 2 eps relatively: 2 eps |c| plus the enclosure
    ErrorBound e = {2, bf_bits(c) - 64L * (prec - 1)};
    ASSERT_TRUE(bound_holds(c, e, low.v, high.v)) << name << " at " << prec << " limbs";
}

TEST(BinConstants, PiAndLn2AgainstMpfr) {
    // rising precisions first (each computed afresh), then any order (cut from the finest)
    for (int prec : {1, 2, 3, 5, 9, 17, 33, 65, 129, 257, BF_LIMBS - 1}) {
        expect_constant(bf_pi, mpfr_const_pi, "pi", prec);
        expect_constant(bf_ln2, mpfr_const_log2, "ln 2", prec);
    }
    BinRng rng(61);
    for (int round = 0; round < 100; ++round) {
        const int prec = int(rng.range(1, BF_LIMBS - 1));
        expect_constant(bf_pi, mpfr_const_pi, "pi", prec);
        expect_constant(bf_ln2, mpfr_const_log2, "ln 2", prec);
    }
}

// e^a against MPFR's exp rounded down and up at far more bits.
void expect_exp(int prec, const std::string& what) {
    const ErrorBound e = bf_exp(&r, &a, prec);
    ASSERT_TRUE(well_formed(&r, prec)) << what;
    Mpfr x, low, high;
    bf_to_mpfr(x.v, &a);
    const long bits = 64L * prec + 160;
    mpfr_set_prec(low.v, bits);
    mpfr_set_prec(high.v, bits);
    mpfr_exp(low.v, x.v, MPFR_RNDD);
    mpfr_exp(high.v, x.v, MPFR_RNDU);
    ASSERT_TRUE(bound_holds(&r, e, low.v, high.v)) << "exp, " << what;
    EXPECT_TRUE(bound_is_useful(e, low.v, prec)) << "exp, " << what;
}

std::string exp_case(int prec) {
    return "a=" + describe(&a) + " prec " + std::to_string(prec);
}

TEST(BinExpLog, ExpAgainstMpfr) {
    BinRng rng(62);
    for (int round = 0; round < 300; ++round) {
        const int prec = int(round % 4 == 0 ? rng.range(1, MAX_FUNCTION_LIMBS) : rng.range(1, 12));
        const int n = int(rng.range(1, prec + 2 < BF_LIMBS ? prec + 2 : BF_LIMBS));
        rng.value(&a, n, 0, rng.coin());
        // |a| from 2^-1100 to 2^17: its top bit moved to a random place
        long top = rng.range(-1100, 17);
        if (round % 5 == 0) top = rng.range(-3, 4); // near 0 and 1
        a.exp = top - (bf_bits(&a) - a.exp);
        expect_exp(prec, exp_case(prec));
    }
}

TEST(BinExpLog, ExpAtChosenArguments) {
    const struct {
        std::int64_t m;
        long exp; // a = m 2^exp
    } cases[] = {
        {1, 0},  {-1, 0},  {1, -1},     {-1, -1},     {1, -64},   {1, -1000}, {-1, -1000},
        {3, -2}, {7, 0},   {100000, 0}, {-100000, 0}, {99999, 0}, {1, 16},    {-1, 16},
        {23, 0}, {710, 0}, {-745, 0},   {45426, 0},   {1, -300},
    };
    for (const auto& c : cases)
        for (int prec : {1, 2, 3, 7, 20, 60, MAX_FUNCTION_LIMBS}) {
            bf_set_i64(&a, c.m);
            bf_mul_2exp(&a, &a, c.exp);
            expect_exp(prec, exp_case(prec));
        }
    // k ln 2 to all the bits: the reduction cancels to a tiny remainder
    for (int k : {1, -1, 3, 1000, -1000, 144269}) {
        for (int prec : {2, 10, 40}) {
            bf_set_i64(&a, k);
            bf_mul(&a, &a, bf_ln2(prec + 2), prec + 2);
            expect_exp(prec, "k ln 2, k=" + std::to_string(k) + ", " + exp_case(prec));
        }
    }
    bf_set_zero(&a);
    const ErrorBound e = bf_exp(&r, &a, 5);
    EXPECT_EQ(e.ulps, 0u) << "e^0 is exact";
    BinFloat one;
    bf_set_u64(&one, 1);
    EXPECT_EQ(bf_cmp(&r, &one), 0) << "e^0 = 1";
}

// ln a against MPFR's log rounded down and up (the bound is absolute).
void expect_log(int prec, const std::string& what) {
    const ErrorBound e = bf_log(&r, &a, prec);
    ASSERT_TRUE(well_formed(&r, prec)) << what;
    Mpfr x, low, high;
    bf_to_mpfr(x.v, &a);
    const long bits = 64L * prec + 160;
    mpfr_set_prec(low.v, bits);
    mpfr_set_prec(high.v, bits);
    mpfr_log(low.v, x.v, MPFR_RNDD);
    mpfr_log(high.v, x.v, MPFR_RNDU);
    ASSERT_TRUE(bound_holds(&r, e, low.v, high.v)) << "log, " << what;
    EXPECT_TRUE(bound_is_useful(e, low.v, prec)) << "log, " << what;
}

TEST(BinExpLog, LogAgainstMpfr) {
    BinRng rng(63);
    for (int round = 0; round < 300; ++round) {
        const int prec = int(round % 4 == 0 ? rng.range(1, MAX_FUNCTION_LIMBS) : rng.range(1, 12));
        const int n = int(rng.range(1, prec + 2 < BF_LIMBS ? prec + 2 : BF_LIMBS));
        rng.value(&a, n, 0, false);
        long top;
        switch (round % 4) {
        case 0:
            top = rng.range(-1000000000, 1000000000);
            break; // huge and tiny
        case 1:
            top = rng.range(-3, 3);
            break; // near 1
        default:
            top = rng.range(-3000, 3000);
            break;
        }
        a.exp = top - (bf_bits(&a) - a.exp);
        expect_log(prec, exp_case(prec));
    }
}

// 1 + d and 1 - d for d from 2^-1 to 2^-5000: 2^-k alone, or a random tail below 2^-k.
TEST(BinExpLog, LogNearOne) {
    BinRng rng(64);
    for (int round = 0; round < 200; ++round) {
        const int prec = int(round % 4 == 0 ? rng.range(1, MAX_FUNCTION_LIMBS) : rng.range(1, 12));
        const long k = round % 3 == 0 ? rng.range(1, 5000) : rng.range(1, 64L * prec + 64);
        // a = (2^k +- t) 2^-k, 0 < t < 2^k
        mpz_t t, m;
        mpz_init_set_ui(t, 1);
        mpz_init_set_ui(m, 1);
        if (rng.coin()) {
            for (long bits = 0; bits < k; bits += 64) {
                mpz_mul_2exp(t, t, 64);
                mpz_add_ui(t, t, rng.limb());
            }
            mpz_fdiv_r_2exp(t, t, static_cast<unsigned long>(k));
            if (mpz_sgn(t) == 0) mpz_set_ui(t, 1);
        }
        mpz_mul_2exp(m, m, static_cast<unsigned long>(k));
        if (rng.coin())
            mpz_add(m, m, t);
        else
            mpz_sub(m, m, t);
        bf_from_z(&a, m, -k, false);
        mpz_clear(t);
        mpz_clear(m);
        expect_log(prec, "near 1, " + exp_case(prec));
    }
    // 1 itself, also in a longer form, is 0 exactly
    bf_set_u64(&a, 1);
    ErrorBound e = bf_log(&r, &a, 4);
    EXPECT_TRUE(bf_is_zero(&r));
    EXPECT_EQ(e.ulps, 0u);
    a.m[0] = 0;
    a.m[1] = 1;
    a.n = 2;
    a.exp = -64;
    e = bf_log(&r, &a, 4);
    EXPECT_TRUE(bf_is_zero(&r)) << "1 as [0, 1] 2^-64";
    EXPECT_EQ(e.ulps, 0u);
}

TEST(BinExpLog, LogAtChosenArguments) {
    const struct {
        std::uint64_t m;
        long exp;
    } cases[] = {
        {1, 1},
        {1, -1},
        {3, -1},
        {3, -2},
        {2, 0},
        {1, 1000000000},
        {1, -1000000000},
        {~0ull, -64},
        {~0ull, -63},
        {5, -2},
        {4, -2},
        {0xAAAAAAAAAAAAAAABull, -64},
        {0xAAAAAAAAAAAAAAAAull, -63},
        {10, 0},
        {7, 400000},
    };
    for (const auto& c : cases)
        for (int prec : {1, 2, 3, 7, 20, 60, MAX_FUNCTION_LIMBS}) {
            bf_set_u64(&a, c.m);
            a.exp = c.exp;
            expect_log(prec, exp_case(prec));
        }
}

} // namespace
