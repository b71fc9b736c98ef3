// The binary form's arithmetic against GMP's exact rationals: every result exact when the
// exact one fits the precision, else within eps = 2^(-64(prec - 1)) of it relatively; the
// comparisons against mpq_cmp; the readings of a value (bits, frexp, its integer part).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "bin_reference.h"
#include "funcs/bin_float.h"

namespace {

// Random and hand-picked operands go through the bf_ functions, and operands and results alike are
// turned into exact GMP rationals by bf_to_q, so the checks themselves add no rounding. The four
// values here are shared by the tests and helpers: operands sit in a and b, results go to r, and
// other holds a second result for comparison. The message builders and the comparison helper read
// a and b directly, so both must still hold the inputs when a check runs. An ASSERT inside a
// helper leaves that helper only, so the calling test carries on with its next step.
BinFloat a, b, r, other;

std::string describe(const BinFloat* v) {
    // The exact value is printed only when its text is under 400 characters; with large exponents
    // the numerator or denominator would otherwise swamp the message.
    Q q;
    bf_to_q(q.v, v);
    return "n=" + std::to_string(v->n) + " exp=" + std::to_string(v->exp) +
           (v->negative ? " negative" : "") + (q.str().size() < 400 ? " = " + q.str() : "");
}

// r against the exact value: well formed, exact when the exact value fits, else within eps;
// toward zero when `truncates`.
void expect_result(const BinFloat* result, const mpq_t exact, int prec, bool truncates,
                   const std::string& what) {
    ASSERT_TRUE(well_formed(result, prec)) << what;
    Q got;
    bf_to_q(got.v, result);
    // The eps bound alone would let a slightly wrong result pass even where the true value is
    // representable, so equality is demanded there.
    if (fits_any_alignment(exact, prec)) {
        ASSERT_TRUE(mpq_equal(got.v, exact)) << what << ": not exact, got " << describe(result);
    }
    // With prec 1 the permitted relative error is 2^0 = 1, so this check is weak there; with prec
    // 2 it is already 2^-64.
    ASSERT_TRUE(within_relative(got.v, exact, 1, prec))
        << what << ": beyond eps, got " << describe(result);
    // Magnitudes are compared, not signed values, because truncation moves a negative result up:
    // -3.5 may become -3 but not -4.
    if (truncates) {
        Q g, x;
        mpq_abs(g.v, got.v);
        mpq_abs(x.v, exact);
        ASSERT_LE(mpq_cmp(g.v, x.v), 0) << what << ": above the exact value";
        // A nonzero exact value may truncate to zero, which has no sign to compare, so the sign is
        // checked only for a nonzero result.
        if (mpq_sgn(got.v) != 0) {
            ASSERT_EQ(mpq_sgn(got.v), mpq_sgn(exact)) << what;
        }
    }
}

std::string operands(int prec) {
    return "prec " + std::to_string(prec) + ", a: " + describe(&a) + ", b: " + describe(&b);
}

// b set near a for cancellation: a itself, a in another form, or a moved in its last bits.
void near_copy(BinRng& rng) {
    // b starts as a plain copy, and stays one when the chosen change has no room or does not
    // apply. A zero returns at once, since it has no limbs to shift and should not get a sign.
    bf_copy(&b, &a);
    if (a.n == 0) return;
    switch (rng.range(0, 3)) {
    case 0: // the same value with low zero limbs
        // Two new low limbs multiply the mantissa by 2^128, which the exponent takes back: [5]
        // with exp 0 becomes [0, 0, 5] with exp -128, still 5. Without two spare limbs the shift
        // would run past the storage.
        if (a.n + 2 <= BF_LIMBS) {
            for (int i = a.n - 1; i >= 0; --i)
                b.m[i + 2] = a.m[i];
            b.m[0] = b.m[1] = 0;
            b.n = a.n + 2;
            b.exp = a.exp - 128;
        }
        break;
    case 1: // one unit of the lowest limb more or less
        // The limb values 0 and 2^64 - 1 are left alone so that the step cannot borrow from or
        // carry into the next limb. Otherwise b differs from a by 2^exp exactly, and a difference
        // of the two cancels down to that one unit.
        if (b.m[0] != 0 && b.m[0] != ~Limb(0)) b.m[0] += rng.coin() ? 1 : -1;
        break;
    case 2: // a tail far below
        if (a.n + 1 <= BF_LIMBS) {
            for (int i = a.n - 1; i >= 0; --i)
                b.m[i + 1] = a.m[i];
            // Setting the low bit keeps the tail nonzero, so b is sure to differ from a, by less
            // than one unit of a's lowest limb.
            b.m[0] = rng.g() | 1;
            b.n = a.n + 1;
            b.exp = a.exp - 64;
        }
        break;
    default:
        break;
    }
    // Flipping the sign half the time moves the cancellation from subtraction to addition, so both
    // operations meet it.
    if (rng.coin()) b.negative = !b.negative;
}

// Fills the shared a and b. Of four successive rounds one sets the exponents apart, one makes
// near-equal magnitudes, and two draw independent operands; callers pass their loop counter to get
// this mix.
void operand_pair(BinRng& rng, int round) {
    rng.any(&a, BF_LIMBS, 300);
    switch (round % 4) {
    case 0: // exponents far apart
        rng.any(&b, BF_LIMBS, 300);
        // The upward move joins a whole number of limbs with a separate bit offset, at most 64 *
        // 40 + 63 = 2623 bits, so aligned and unaligned shifts both occur. The downward move
        // reaches as far as 30000 bits.
        b.exp += rng.coin() ? 64L * rng.range(0, 40) + rng.range(0, 63) : -rng.range(0, 30000);
        break;
    case 1: // equal or nearly equal magnitudes
        near_copy(rng);
        break;
    default:
        rng.any(&b, BF_LIMBS, 300);
        break;
    }
}

TEST(BinFloat, ProductSumDifferenceAgainstGmp) {
    BinRng rng(41);
    for (int round = 0; round < 2500; ++round) {
        operand_pair(rng, round);
        // The draw favours short precisions, where long operands have to be cut; the full range is
        // still visited.
        const int prec = int(rng.range(0, 2) == 0 ? rng.range(1, BF_LIMBS) : rng.range(1, 12));
        Q qa, qb, exact;
        bf_to_q(qa.v, &a);
        bf_to_q(qb.v, &b);
        mpq_mul(exact.v, qa.v, qb.v);
        bf_mul(&r, &a, &b, prec);
        expect_result(&r, exact.v, prec, true, "mul, " + operands(prec));
        mpq_add(exact.v, qa.v, qb.v);
        bf_add(&r, &a, &b, prec);
        // Sums and differences may miss by eps on either side, whereas products and quotients must
        // also not exceed the exact magnitude. Code that needs a sum rounded toward zero gets no
        // assurance from this test.
        expect_result(&r, exact.v, prec, false, "add, " + operands(prec));
        mpq_sub(exact.v, qa.v, qb.v);
        bf_sub(&r, &a, &b, prec);
        expect_result(&r, exact.v, prec, false, "sub, " + operands(prec));
        // GMP treats division by zero as a fatal error, so a zero divisor has to be skipped before
        // the reference quotient is formed.
        if (!bf_is_zero(&b)) {
            mpq_div(exact.v, qa.v, qb.v);
            bf_div(&r, &a, &b, prec);
            expect_result(&r, exact.v, prec, true, "div, " + operands(prec));
        }
    }
}

// The result may be an operand: r = r op b and r = a op r.
TEST(BinFloat, ResultMayBeAnOperand) {
    BinRng rng(42);
    for (int round = 0; round < 400; ++round) {
        operand_pair(rng, round);
        const int prec = int(rng.range(1, 16));
        // The references are computed from a and b, which stay intact while r is loaded with an
        // operand and overwritten. Each operation below therefore needs a fresh bf_copy into r
        // first.
        Q qa, qb, exact;
        bf_to_q(qa.v, &a);
        bf_to_q(qb.v, &b);
        mpq_mul(exact.v, qa.v, qb.v);
        bf_copy(&r, &a);
        bf_mul(&r, &r, &b, prec);
        expect_result(&r, exact.v, prec, true, "mul into a, " + operands(prec));
        mpq_mul(exact.v, qa.v, qa.v);
        bf_copy(&r, &a);
        // All three pointers are the same here, so writing a result limb before both factors have
        // been read would spoil the square.
        bf_mul(&r, &r, &r, prec);
        expect_result(&r, exact.v, prec, true, "square in place, " + operands(prec));
        mpq_sub(exact.v, qa.v, qb.v);
        // The second operand is the one overwritten this time. Subtraction is not symmetric, so
        // this covers a path that the first-operand cases do not.
        bf_copy(&r, &b);
        bf_sub(&r, &a, &r, prec);
        expect_result(&r, exact.v, prec, false, "sub into b, " + operands(prec));
        mpq_add(exact.v, qa.v, qb.v);
        bf_copy(&r, &a);
        bf_add(&r, &r, &b, prec);
        expect_result(&r, exact.v, prec, false, "add into a, " + operands(prec));
        if (!bf_is_zero(&b)) {
            mpq_div(exact.v, qa.v, qb.v);
            bf_copy(&r, &b);
            bf_div(&r, &a, &r, prec);
            expect_result(&r, exact.v, prec, true, "div into b, " + operands(prec));
        }
    }
}

// Exact sums and products of short operands come out exact at any precision that holds them.
TEST(BinFloat, ExactResultsStayExact) {
    struct Case {
        std::uint64_t a;
        long a_exp;
        std::uint64_t b;
        long b_exp;
    };
    // The cases cover carries and wide gaps. (2^64 - 1) + 1 carries out of its limb into 2^64,
    // while 2^200 + 1 spans 201 bits, so it must be rounded at prec 3 (192 bits) and exact at prec
    // 17. The square of 2^64 - 1 is odd and 128 bits long, so it needs two limbs.
    const Case cases[] = {
        {1, 0, 1, 0},        {3, -1, 1, -1},   {1, 200, 1, 0},
        {5, 0, 5, 0},        {~0ull, 0, 1, 0}, {~0ull, -64, ~0ull, -64},
        {1, -1000, 1, 1000}, {7, 63, 9, 1},    {1ull << 63, 0, 1ull << 63, 1},
    };
    for (const Case& c : cases)
        for (bool b_negative : {false, true}) {
            bf_set_u64(&a, c.a);
            a.exp = c.a_exp;
            bf_set_u64(&b, c.b);
            b.exp = c.b_exp;
            // Varying b's sign alone is enough: with a positive, the sum and the difference
            // between them see both like and unlike signs.
            b.negative = b_negative;
            Q qa, qb, exact;
            bf_to_q(qa.v, &a);
            bf_to_q(qb.v, &b);
            for (int prec : {1, 2, 3, 17, BF_LIMBS}) {
                mpq_add(exact.v, qa.v, qb.v);
                bf_add(&r, &a, &b, prec);
                expect_result(&r, exact.v, prec, false, "add, " + operands(prec));
                mpq_sub(exact.v, qa.v, qb.v);
                bf_sub(&r, &a, &b, prec);
                expect_result(&r, exact.v, prec, false, "sub, " + operands(prec));
                mpq_mul(exact.v, qa.v, qb.v);
                bf_mul(&r, &a, &b, prec);
                expect_result(&r, exact.v, prec, true, "mul, " + operands(prec));
            }
        }
    // a - a is zero, whatever forms the two are in
    bf_set_u64(&a, 12345);
    a.exp = -7;
    // The low zero limb is worth a factor 2^64, so [0, 12345] with exp -71 equals 12345 * 2^-7,
    // the value of a. Comparing limbs or exponents position by position would miss the
    // cancellation.
    b.m[0] = 0;
    b.m[1] = 12345;
    b.n = 2;
    b.exp = -71;
    b.negative = false;
    bf_sub(&r, &a, &b, 3);
    EXPECT_TRUE(bf_is_zero(&r));
    bf_neg(&b);
    // The sum must vanish at precision 1 although b occupies two limbs; cutting b must not leave a
    // remainder.
    bf_add(&r, &a, &b, 1);
    EXPECT_TRUE(bf_is_zero(&r));
}

// Checks the single-word multiplier and divisor, which use only a. The b shown in the failure
// messages is left over from earlier work and plays no part in the case.
TEST(BinFloat, SmallProductsAndQuotientsAgainstGmp) {
    BinRng rng(43);
    for (int round = 0; round < 3000; ++round) {
        rng.any(&a, BF_LIMBS, 400);
        std::uint64_t v = rng.limb();
        if (round % 3 == 0) v = std::uint64_t(rng.range(1, 1000));
        const int prec = int(rng.coin() ? rng.range(1, BF_LIMBS) : rng.range(1, 8));
        Q qa, exact, qv;
        bf_to_q(qa.v, &a);
        // Only the numerator is written, which relies on a fresh Q having denominator 1. The
        // import takes all 64 bits of v whatever the width of unsigned long.
        mpz_import(mpq_numref(qv.v), 1, -1, sizeof v, 0, 0, &v);
        mpq_mul(exact.v, qa.v, qv.v);
        bf_mul_u64(&r, &a, v, prec);
        expect_result(&r, exact.v, prec, true,
                      "mul_u64 by " + std::to_string(v) + ", " + operands(prec));
        // A drawn v of 0 is still a valid multiplier, and the product must then be zero; only the
        // divisions are skipped.
        if (v != 0) {
            mpq_div(exact.v, qa.v, qv.v);
            bf_div_u64(&r, &a, v, prec);
            expect_result(&r, exact.v, prec, true,
                          "div_u64 by " + std::to_string(v) + ", " + operands(prec));
            bf_copy(&r, &a);
            bf_div_u64(&r, &r, v, prec);
            expect_result(&r, exact.v, prec, true, "div_u64 in place, " + operands(prec));
        }
    }
}

// sqrt(a) truncated: r^2 <= a and r >= (1 - eps) sqrt(a); exact squares give their root.
void expect_root(const BinFloat* x, int prec, const std::string& what) {
    // The root is usually irrational, so the bounds are checked on squares, where GMP stays exact.
    // The result is left in r, and the test of exact squares reads it there after the call.
    bf_sqrt(&r, x, prec);
    ASSERT_TRUE(well_formed(&r, prec)) << what;
    Q qx, got, square, low;
    bf_to_q(qx.v, x);
    bf_to_q(got.v, &r);
    // Squaring loses the sign, so a negative root would pass both bounds below without this check.
    ASSERT_GE(mpq_sgn(got.v), 0) << what;
    mpq_mul(square.v, got.v, got.v);
    ASSERT_LE(mpq_cmp(square.v, qx.v), 0) << what << ": above the root, got " << describe(&r);
    // (1 - eps)^2 a <= r^2
    Q one_less;
    mpq_set_ui(one_less.v, 1, 1);
    Q eps;
    mpq_set_ui(eps.v, 1, 1);
    // For prec 2 this makes eps 2^-64. For prec 1 it is 1, so the lower bound becomes 0 and only
    // the upper bound has force.
    mpq_div_2exp(eps.v, eps.v, 64UL * unsigned(prec - 1));
    mpq_sub(one_less.v, one_less.v, eps.v);
    mpq_mul(one_less.v, one_less.v, one_less.v);
    mpq_mul(low.v, qx.v, one_less.v);
    ASSERT_GE(mpq_cmp(square.v, low.v), 0) << what << ": beyond eps, got " << describe(&r);
}

TEST(BinFloat, SquareRootAgainstGmp) {
    BinRng rng(44);
    for (int round = 0; round < 1500; ++round) {
        rng.any(&a, BF_LIMBS, 2000);
        // The random value may be negative, and this test is about real roots only.
        a.negative = false;
        const int prec = int(rng.coin() ? rng.range(1, BF_LIMBS) : rng.range(1, 8));
        expect_root(&a, prec, "sqrt, " + operands(prec));
        bf_copy(&r, &a);
        bf_sqrt(&r, &r, prec);
        Q in_place, separate;
        bf_to_q(in_place.v, &r);
        // The in-place root is held to the same value as one with separate storage, not merely to
        // the error bound. Only values are compared, so the limbs may be arranged differently.
        bf_sqrt(&other, &a, prec);
        bf_to_q(separate.v, &other);
        ASSERT_TRUE(mpq_equal(in_place.v, separate.v)) << "sqrt in place, " + operands(prec);
    }
}

// The root of s^2 is s, exactly, when s fits the precision; and of s^2 - ulp just below.
TEST(BinFloat, SquareRootOfExactSquares) {
    BinRng rng(45);
    for (int round = 0; round < 800; ++round) {
        // Limiting the root to half the limbs keeps its square within BF_LIMBS, so a holds the
        // square without loss.
        const int sn = rng.limbs(BF_LIMBS / 2);
        rng.value(&b, sn, rng.range(-500, 500), false);
        Q qs;
        bf_to_q(qs.v, &b);
        mpz_t m;
        mpz_init(m);
        bf_mantissa_z(m, &b);
        // (m * 2^e)^2 is m^2 * 2^(2e), so the mantissa is squared and the exponent doubled below:
        // 3 * 2^-5 gives 9 * 2^-10.
        mpz_mul(m, m, m);
        bf_from_z(&a, m, 2 * b.exp, false);
        mpz_clear(m);
        const int prec = int(rng.range(sn, BF_LIMBS));
        const std::string what =
            "sqrt of a square, prec " + std::to_string(prec) + ", root: " + describe(&b);
        expect_root(&a, prec, what);
        if (fits_any_alignment(qs.v, prec)) {
            Q got;
            bf_to_q(got.v, &r);
            ASSERT_TRUE(mpq_equal(got.v, qs.v)) << what << ": got " << describe(&r);
        }
    }
    // small exact cases: sqrt(4) = 2, sqrt(1/4) = 1/2, sqrt(2^-201 * 2) = 2^-100
    const struct {
        std::uint64_t m;
        long exp;
        std::uint64_t root;
        long root_exp;
    } cases[] = {{4, 0, 2, 0}, {1, -2, 1, -1}, {2, -201, 1, -100}, {9, 64, 3, 32}, {1, 0, 1, 0}};
    for (const auto& c : cases)
        for (int prec : {1, 2, 5}) {
            bf_set_u64(&a, c.m);
            a.exp = c.exp;
            bf_sqrt(&r, &a, prec);
            bf_set_u64(&b, c.root);
            b.exp = c.root_exp;
            // bf_cmp compares values, so the root may come back with any split between mantissa
            // and exponent.
            EXPECT_EQ(bf_cmp(&r, &b), 0) << "sqrt of " << describe(&a) << ": " << describe(&r);
        }
    bf_set_zero(&a);
    bf_sqrt(&r, &a, 3);
    EXPECT_TRUE(bf_is_zero(&r));
}

// mpq_cmp promises only the sign of its answer, so it is reduced to -1, 0 or 1. The equality
// checks thus also require bf_cmp and bf_cmp_abs to return just those three values.
int q_sign(int c) {
    return (c > 0) - (c < 0);
}

// Works on the shared a and b and asks in both orders, so an answer that is right one way round
// but not antisymmetric is caught. The 1 given to operands only fills in the message; the
// comparisons take no precision.
void expect_comparisons(const std::string& what) {
    Q qa, qb, abs_a, abs_b;
    bf_to_q(qa.v, &a);
    bf_to_q(qb.v, &b);
    mpq_abs(abs_a.v, qa.v);
    mpq_abs(abs_b.v, qb.v);
    EXPECT_EQ(bf_cmp(&a, &b), q_sign(mpq_cmp(qa.v, qb.v))) << what << ", " << operands(1);
    EXPECT_EQ(bf_cmp(&b, &a), q_sign(mpq_cmp(qb.v, qa.v))) << what << ", " << operands(1);
    EXPECT_EQ(bf_cmp_abs(&a, &b), q_sign(mpq_cmp(abs_a.v, abs_b.v))) << what << ", " << operands(1);
    EXPECT_EQ(bf_cmp_abs(&b, &a), q_sign(mpq_cmp(abs_b.v, abs_a.v))) << what << ", " << operands(1);
}

// b = a's value in another form: `zeros` low zero limbs and the bits moved up by `shift`.
void other_form(int zeros, int shift) {
    // Needs a nonzero a with a nonzero top limb. A bit shift can spill out of the top limb, so one
    // more limb is reserved for it.
    b.n = a.n + zeros + (shift ? 1 : 0);
    for (int i = 0; i < b.n; ++i)
        b.m[i] = 0;
    for (int i = 0; i < a.n; ++i) {
        // A shift of 0 is kept apart because the matching right shift by 64 would be undefined.
        // For a = [2^63], zeros 1 and shift 1, the limb becomes 0 with 1 carried above it: b = [0,
        // 0, 1] with the exponent lowered by 65, and 2^128 * 2^-65 is 2^63 again.
        b.m[i + zeros] |= shift ? a.m[i] << shift : a.m[i];
        if (shift) b.m[i + zeros + 1] |= a.m[i] >> (64 - shift);
    }
    // If no bits spilled over, the reserved limb is zero and is dropped. One step suffices, since
    // a's top limb then keeps its bits in the limb below.
    if (b.m[b.n - 1] == 0) --b.n;
    b.exp = a.exp - 64L * zeros - shift;
    b.negative = a.negative;
}

TEST(BinFloat, ComparisonsAgainstGmp) {
    BinRng rng(46);
    for (int round = 0; round < 3000; ++round) {
        rng.any(&a, 40, 200);
        switch (round % 5) {
        case 0:
            rng.any(&b, 40, 200);
            break;
        case 1: // close exponents
            rng.any(&b, 40, 200);
            b.exp = a.exp + rng.range(-70, 70);
            break;
        default:
            // Zero has no limbs for other_form to move, so such a round compares zero with zero.
            if (a.n == 0) {
                bf_set_zero(&b);
                break;
            }
            other_form(int(rng.range(0, 3)), int(rng.range(0, 63)));
            if (round % 5 == 3) {
                // agrees for a's whole length, differs below it
                b.m[b.n] = 0;
                // The move is within one array and must run from the top down; upwards, each limb
                // would be overwritten before it was copied.
                for (int i = b.n; i > 0; --i)
                    b.m[i] = b.m[i - 1];
                b.m[0] = rng.coin() ? 1 : rng.g();
                ++b.n;
                // The new lowest limb raises the others by 2^64, and lowering the exponent by 64
                // restores their worth, leaving only the tail as the difference.
                b.exp -= 64;
                if (rng.coin()) { // or a's top bits with a shorter tail: b below a
                    const BinFloat longer = b;
                    b = a;
                    a = longer;
                }
            } else if (round % 5 == 4 && rng.coin()) {
                b.negative = !b.negative;
            }
            break;
        }
        expect_comparisons("random pair " + std::to_string(round));
    }
}

TEST(BinFloat, ComparisonsOfEqualValuesInOtherForms) {
    BinRng rng(47);
    for (int round = 0; round < 500; ++round) {
        // rng.value is used here where the other test uses rng.any, because other_form cannot take
        // a zero.
        rng.value(&a, rng.limbs(30), rng.range(-300, 300), rng.coin());
        other_form(int(rng.range(0, 4)), int(rng.range(0, 63)));
        EXPECT_EQ(bf_cmp(&a, &b), 0) << operands(1);
        EXPECT_EQ(bf_cmp_abs(&b, &a), 0) << operands(1);
    }
    // 1 as [1] against 1 as [0, 0, 1] 2^-128, and 2^64 as [0, 1] against [1] 2^64
    bf_set_u64(&a, 1);
    b.m[0] = b.m[1] = 0;
    b.m[2] = 1;
    b.n = 3;
    b.exp = -128;
    b.negative = false;
    expect_comparisons("1 in two forms");
    b.m[0] = 1; // 1 + 2^-128
    expect_comparisons("1 against 1 + 2^-128");
    // zero against zero, and against the smallest values of either sign
    bf_set_zero(&a);
    bf_set_zero(&b);
    expect_comparisons("zeros");
    bf_set_u64(&b, 1);
    // Zero must rank below 2^-100000 and above its negative, which a comparison led by exponents
    // could get wrong.
    b.exp = -100000;
    expect_comparisons("zero and a tiny value");
    bf_neg(&b);
    expect_comparisons("zero and a tiny negative value");
}

TEST(BinFloat, BitsAndFrexpAgainstGmp) {
    BinRng rng(48);
    for (int round = 0; round < 3000; ++round) {
        rng.value(&a, rng.limbs(BF_LIMBS), rng.range(-100000, 100000), rng.coin());
        Q qa, power;
        bf_to_q(qa.v, &a);
        mpq_abs(qa.v, qa.v);
        // bits must satisfy 2^(bits-1) <= |a| < 2^bits with the exponent counted in, so it can be
        // zero or negative: 5 * 2^-3 is 0.625 and has bits 0.
        const long bits = bf_bits(&a);
        mpq_set_ui(power.v, 1, 1);
        q_scale_2exp(power.v, bits - 1);
        ASSERT_GE(mpq_cmp(qa.v, power.v), 0) << "bits " << bits << ", " << describe(&a);
        mpq_mul_2exp(power.v, power.v, 1);
        ASSERT_LT(mpq_cmp(qa.v, power.v), 0) << "bits " << bits << ", " << describe(&a);
        // The starting value lies outside [0.5, 1), so a mantissa that was not written fails the
        // checks.
        double mantissa = -1;
        long e2 = 0;
        bf_frexp(&a, &mantissa, &e2);
        ASSERT_GE(mantissa, 0.5) << describe(&a);
        // The upper end is strict: rounding (2^64 - 1) / 2^64 to the nearest double would give
        // 1.0, which is refused here.
        ASSERT_LT(mantissa, 1.0) << describe(&a);
        ASSERT_EQ(e2, bits);
        // |a| within 2^-50 of mantissa 2^e2, relatively
        Q approx, diff;
        mpq_set_d(approx.v, mantissa);
        q_scale_2exp(approx.v, e2);
        mpq_sub(diff.v, approx.v, qa.v);
        mpq_abs(diff.v, diff.v);
        // Scaling the difference up by 2^50 states the relative bound without a division. The
        // conversion of the double to a rational is exact, so the whole difference is the error of
        // bf_frexp.
        mpq_mul_2exp(diff.v, diff.v, 50);
        ASSERT_LE(mpq_cmp(diff.v, qa.v), 0)
            << "frexp " << mantissa << " " << e2 << ", " << describe(&a);
    }
    bf_set_zero(&a);
    double mantissa = 1;
    long e2 = 1;
    bf_frexp(&a, &mantissa, &e2);
    EXPECT_EQ(mantissa, 0.0);
    EXPECT_EQ(e2, 0);
}

TEST(BinFloat, IntegerPartAgainstGmp) {
    BinRng rng(49);
    const std::int64_t limit = std::int64_t(1) << 62;
    for (int round = 0; round < 4000; ++round) {
        const int n = int(rng.range(1, 4));
        // The exponent set here is replaced at once. bf_bits minus exp is the mantissa's own
        // length, so the new exponent gives the value the drawn bit count: a 130-bit mantissa with
        // target 10 gets exp -120 and lies in [2^9, 2^10).
        rng.value(&a, n, 0, rng.coin());
        // integer parts of 0 to about 70 bits
        a.exp = rng.range(-5, 70) - (bf_bits(&a) - a.exp);
        Q qa;
        bf_to_q(qa.v, &a);
        mpz_t t;
        mpz_init(t);
        // This division drops the fraction toward zero, as the tested function must: -7/2 gives
        // -3, where a floor would give -4.
        mpz_tdiv_q(t, mpq_numref(qa.v), mpq_denref(qa.v));
        std::int64_t expected;
        // Results are expected to saturate at 2^62 in either direction. A caller seeing +-2^62
        // therefore cannot tell that value from a larger one; 2^62 - 1 is the largest magnitude
        // returned unchanged.
        if (mpz_cmp_si(t, limit) >= 0)
            expected = limit;
        else if (mpz_cmp_si(t, -limit) <= 0)
            expected = -limit;
        else
            expected = mpz_get_si(t);
        mpz_clear(t);
        ASSERT_EQ(bf_trunc_to_i64(&a), expected) << describe(&a);
    }
    const struct {
        std::int64_t v;
        long exp;
        std::int64_t expected;
    } cases[] = {
        {0, 0, 0},
        {7, -1, 3},
        {-7, -1, -3},
        {1, -1, 0},
        {-1, -1, 0},
        {1, 61, std::int64_t(1) << 61},
        {limit - 1, 0, limit - 1},
        {-(limit - 1), 0, -(limit - 1)},
        {1, 62, limit},
        {-1, 62, -limit},
        {1, 100000, limit},
        {3, -100000, 0},
        {INT64_MIN, 0, -limit},
    };
    for (const auto& c : cases) {
        bf_set_i64(&a, c.v);
        bf_mul_2exp(&a, &a, c.exp);
        EXPECT_EQ(bf_trunc_to_i64(&a), c.expected) << c.v << " * 2^" << c.exp;
    }
}

TEST(BinFloat, SetCutNegateAndScale) {
    Q q, expected;
    // The magnitude 2^63 does not fit a signed 64-bit integer, so negating the argument directly
    // would overflow.
    bf_set_i64(&a, INT64_MIN);
    bf_to_q(q.v, &a);
    mpq_set_si(expected.v, INT64_MIN, 1);
    EXPECT_TRUE(mpq_equal(q.v, expected.v));
    bf_set_i64(&a, 0);
    EXPECT_TRUE(bf_is_zero(&a));
    // Zero must stay zero under a sign change and under scaling, whatever is done to its sign or
    // exponent.
    bf_neg(&a);
    EXPECT_TRUE(bf_is_zero(&a));
    bf_mul_2exp(&a, &a, 1000);
    EXPECT_TRUE(bf_is_zero(&a));
    BinRng rng(50);
    for (int round = 0; round < 500; ++round) {
        rng.value(&a, rng.limbs(BF_LIMBS), rng.range(-1000, 1000), rng.coin());
        // The reference is taken before r is touched and then follows r step by step: scaled by
        // 2^k, then negated. The order of the checks below matters for that reason.
        bf_to_q(expected.v, &a);
        const int prec = int(rng.range(1, BF_LIMBS));
        bf_copy(&r, &a);
        bf_cut(&r, prec);
        expect_result(&r, expected.v, prec, true, "cut, " + operands(prec));
        const long k = rng.range(-5000, 5000);
        // Scaling takes no precision and must be exact for positive and negative k alike, so
        // equality is required instead of a bound.
        bf_mul_2exp(&r, &a, k);
        bf_to_q(q.v, &r);
        q_scale_2exp(expected.v, k);
        EXPECT_TRUE(mpq_equal(q.v, expected.v)) << "mul_2exp " << k;
        bf_neg(&r);
        bf_to_q(q.v, &r);
        mpq_neg(expected.v, expected.v);
        EXPECT_TRUE(mpq_equal(q.v, expected.v)) << "neg";
    }
}

} // namespace
