// Word kernels: the listed edge cases, then random operands against GMP's integers.
#include <gtest/gtest.h>

#include <vector>

#include "arith/limbs.h"
#include "arith/words.h"
#include "reference.h"

using W = std::vector<Word>;

// Words run from the most significant down. 0xFFFFFFFF + 1 needs a third word, so the sum moves
// one place along the array and the returned carry is how many words it grew by: the caller must
// own a[n] beforehand.
TEST(Kernels, AddCarryGrowsTheArray) {
    Word a[4] = {0xFFFF, 0xFFFF, 0xAAAA, 0xAAAA};
    Word b[1] = {1};
    EXPECT_EQ(words_add(a, 2, b, 1), 1);
    EXPECT_EQ(W(a, a + 3), (W{1, 0, 0}));
}

// The subtraction keeps its length and returns the borrow. 0x10000 - 1 leaves a leading zero word
// in place, while 0 - 1 wraps to 0xFFFF with borrow 1.
TEST(Kernels, SubBorrowAndNoBorrow) {
    Word a[2] = {1, 0};
    Word one[1] = {1};
    EXPECT_EQ(words_sub(a, 2, one, 1), 0);
    EXPECT_EQ(W(a, a + 2), (W{0, 0xFFFF}));
    Word z[1] = {0};
    EXPECT_EQ(words_sub(z, 1, one, 1), 1);
    EXPECT_EQ(z[0], 0xFFFF);
}

// A refused call returns the negated status, which cannot be mistaken for a carry or a length.
// Refused are a second operand longer than the first in a sum, a length of zero, and a divisor
// whose first word is zero. The check of a at the end covers all five calls.
TEST(Kernels, RangeErrorsChangeNothing) {
    Word a[2] = {5, 6};
    Word b[3] = {1, 2, 3};
    EXPECT_EQ(words_add(a, 2, b, 3), -MP_BAD_ARGUMENT);
    EXPECT_EQ(words_sub(a, 0, b, 1), -MP_BAD_ARGUMENT);
    EXPECT_EQ(words_multiply(a, 0, b, 1), -MP_BAD_ARGUMENT);
    int r;
    EXPECT_EQ(words_divide(a, 2, b, 0, &r), -MP_BAD_ARGUMENT);
    Word zero_top[2] = {0, 7};
    EXPECT_EQ(words_divide(a, 2, zero_top, 2, &r), -MP_ZERO_DIVISOR);
    EXPECT_EQ(W(a, a + 2), (W{5, 6}));
}

TEST(Kernels, CompareIgnoresLeadingZeroWords) {
    Word a[2] = {0, 5}, b[1] = {5}, c[1] = {6};
    EXPECT_EQ(words_compare(a, 2, b, 1), 0);
    EXPECT_EQ(words_compare(a, 2, c, 1), -1);
    EXPECT_EQ(words_compare(c, 1, a, 2), 1);
    Word big[2] = {1, 0};
    EXPECT_EQ(words_compare(big, 2, c, 1), 1);
}

// Leading zero words are dropped by moving the rest to the front, and the new length is returned.
// Zero itself keeps one word, and a trailing zero word stays because it is part of the value.
TEST(Kernels, Normalize) {
    Word z[2] = {0, 0};
    EXPECT_EQ(words_normalize(z, 2), 1);
    Word a[3] = {0, 0x1234, 0};
    EXPECT_EQ(words_normalize(a, 3), 2);
    EXPECT_EQ(W(a, a + 2), (W{0x1234, 0}));
}

// Each shift returns the bit pushed out. 0x80018000 doubled loses its top bit and leaves
// 0x00030000; halving that gives 0x00018000, with the low bit of the first word passed into the
// second.
TEST(Kernels, Shifts) {
    Word a[2] = {0x8001, 0x8000};
    EXPECT_EQ(words_shift_left_bit(a, 2), 1);
    EXPECT_EQ(W(a, a + 2), (W{0x0003, 0x0000}));
    EXPECT_EQ(words_shift_right_bit(a, 2), 0);
    EXPECT_EQ(W(a, a + 2), (W{0x0001, 0x8000}));
    EXPECT_EQ(words_shift_right_bit(a, 2), 0);
    EXPECT_EQ(words_shift_right_bit(a, 2), 0);
    Word odd[1] = {3};
    EXPECT_EQ(words_shift_right_bit(odd, 1), 1);
}

// The largest one-word product, 0xFFFF * 0xFFFF = 0xFFFE0001, fills both words, so a needs room
// for the two lengths together.
TEST(Kernels, MultiplyEdge) {
    Word a[2] = {0xFFFF, 0};
    Word b[1] = {0xFFFF};
    EXPECT_EQ(words_multiply(a, 1, b, 1), 2);
    EXPECT_EQ(W(a, a + 2), (W{0xFFFE, 0x0001}));
}

TEST(Kernels, MultiplyOperandMayBeTheMultiplicand) {
    Word a[4] = {0x1234, 0x5678, 0, 0};
    EXPECT_EQ(words_multiply(a, 2, a, 2), 4); // 0x12345678^2 = 0x14B66DC1DF4D840
    EXPECT_EQ(W(a, a + 4), (W{0x014B, 0x66DC, 0x1DF4, 0xD840}));
}

// The quotient is left at the front of the dividend's array with the remainder right behind it;
// the return value is the quotient's length and r the remainder's. Here 0x100000000 / 3 gives 5555
// 5555, then 1.
TEST(Kernels, DivideEdgeCases) {
    Word a[4] = {1, 0, 0, 0xEEEE};
    Word three[1] = {3};
    int r;
    EXPECT_EQ(words_divide(a, 3, three, 1, &r), 2);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(W(a, a + 3), (W{0x5555, 0x5555, 0x0001}));
    EXPECT_EQ(a[3], 0xEEEE); // three words used: the dropped zero word made room

    // A dividend shorter than the divisor gives a quotient of one zero word and itself as
    // remainder, so one word of input becomes two of output.
    Word s[3] = {5, 0xEEEE, 0xEEEE};
    Word big[2] = {1, 0};
    EXPECT_EQ(words_divide(s, 1, big, 2, &r), 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(W(s, s + 2), (W{0, 5}));
    EXPECT_EQ(s[2], 0xEEEE);
}

// Random operands: every kernel against GMP.
TEST(Kernels, RandomAgainstGmp) {
    Rng rng(12345);
    for (int round = 0; round < 4000; round++) {
        int n = rng.range(1, round < 3000 ? 40 : 600);
        // m never exceeds n, since the sum and the difference refuse a longer second operand.
        int m = rng.range(1, n);
        W a = rng.mantissa(n), b = rng.mantissa(m);
        Z za, zb, expect, got;
        words_to_z(za, a.data(), n);
        words_to_z(zb, b.data(), m);

        W s = a;
        // The extra word is a sentinel: a sum may write it only when it reports a carry.
        s.resize(n + 1, 0xBEEF);
        int carry = words_add(s.data(), n, b.data(), m);
        words_to_z(got, s.data(), n + carry);
        mpz_add(expect.v, za.v, zb.v);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0);
        if (!carry) {
            ASSERT_EQ(s[n], 0xBEEF);
        }

        W d = a;
        int borrow = words_sub(d.data(), n, b.data(), m);
        words_to_z(got, d.data(), n);
        mpz_sub(expect.v, za.v, zb.v);
        // After a borrow the array holds the difference modulo 65536^n, so the negative reference
        // is raised by that modulus. With n = 1, 0 - 1 becomes 65535.
        if (borrow) {
            Z mod;
            mpz_ui_pow_ui(mod.v, 65536, unsigned(n));
            mpz_add(expect.v, expect.v, mod.v);
        }
        ASSERT_EQ(borrow, mpz_cmp(za.v, zb.v) < 0);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0);

        int cmp = words_compare(a.data(), n, b.data(), m);
        int ref = mpz_cmp(za.v, zb.v);
        // mpz_cmp promises only a sign, so it is reduced to -1, 0 or 1 before the comparison.
        ASSERT_EQ(cmp, (ref > 0) - (ref < 0));

        W p = a;
        // n + m words are room enough for the product; the one after them must survive.
        p.resize(n + m + 1, 0xBEEF);
        int plen = words_multiply(p.data(), n, b.data(), m);
        words_to_z(got, p.data(), plen);
        mpz_mul(expect.v, za.v, zb.v);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0);
        ASSERT_EQ(plen, z_words(expect));
        ASSERT_EQ(p[n + m], 0xBEEF);

        // division: B's first word must be nonzero
        W bd = b;
        if (bd[0] == 0) bd[0] = Word(1 + rng.below(0xFFFF));
        if (rng.below(8) == 0) bd[0] = 0xFFFF; // no estimate from the top word possible
        Z zbd;
        words_to_z(zbd, bd.data(), m);
        int nn = rng.below(6) == 0 ? rng.range(1, m) : n; // sometimes shorter than B
        W q(a.begin(), a.begin() + nn);
        Z zq;
        words_to_z(zq, q.data(), nn);
        // Quotient and remainder together can take one word more than the dividend.
        q.resize(nn + 1, 0xBEEF);
        int rlen;
        int qlen = words_divide(q.data(), nn, bd.data(), m, &rlen);
        Z gq, gr, eq, er;
        words_to_z(gq, q.data(), qlen);
        words_to_z(gr, q.data() + qlen, rlen);
        mpz_fdiv_qr(eq.v, er.v, zq.v, zbd.v);
        ASSERT_EQ(mpz_cmp(gq.v, eq.v), 0) << "n=" << nn << " m=" << m;
        ASSERT_EQ(mpz_cmp(gr.v, er.v), 0);
        if (nn >= m) {
            ASSERT_EQ(rlen, m);
            // The spare word may change only when the two parts fill nn + 1 words; if a leading
            // zero word of the quotient was dropped, they fit in nn and the sentinel stays.
            ASSERT_EQ(qlen + rlen == nn, q[nn] == 0xBEEF);
        } else {
            ASSERT_EQ(qlen, 1);
            ASSERT_EQ(rlen, nn);
        }
    }
}

// The integer square root, on GMP's layer or on our own kernels, against mpz_sqrt: random
// lengths, tops with the high bit set (the sum x + a/x of Newton's step then carries past
// a/x's length), all ones, and the squares and their neighbours.
TEST(Kernels, IntegerSquareRootAgainstGmp) {
    Rng rng(271828);
    std::vector<Limb> a(200), s(120);
    for (int round = 0; round < 3000; round++) {
        const int n = rng.range(1, round < 2000 ? 12 : 200);
        for (int i = 0; i < n; ++i)
            a[i] = (Limb(rng.g()) << 1) ^ rng.g();
        const int kind = rng.below(4);
        if (kind == 0) a[n - 1] |= Limb(1) << 63;
        if (kind == 1)
            for (int i = 0; i < n; ++i)
                a[i] = ~Limb(0);
        // Limbs run from the least significant up, so a[n - 1] is the top one and must not be zero
        // if n is to be the true length.
        if (a[n - 1] == 0) a[n - 1] = 1;
        Z za, expect, got;
        mpz_import(za.v, size_t(n), -1, sizeof(Limb), 0, 0, a.data());
        if (kind == 2) { // a square, or one less or more
            mpz_sqrt(expect.v, za.v);
            mpz_mul(za.v, expect.v, expect.v);
            if (rng.below(2))
                mpz_sub_ui(za.v, za.v, 1);
            else
                mpz_add_ui(za.v, za.v, rng.below(2));
            // One less than the square 1 is zero, which mpz_export would write as no limbs at all.
            if (mpz_sgn(za.v) == 0) mpz_set_ui(za.v, 1);
        }
        // The length is taken anew because the value may have shrunk: 2^64 has two limbs, but 2^64
        // - 1 only one.
        size_t count = 0;
        mpz_export(a.data(), &count, -1, sizeof(Limb), 0, 0, za.v);
        const int sn = limbs_sqrt(s.data(), a.data(), int(count));
        mpz_import(got.v, size_t(sn), -1, sizeof(Limb), 0, 0, s.data());
        mpz_sqrt(expect.v, za.v);
        ASSERT_EQ(mpz_cmp(got.v, expect.v), 0) << "a = " << za.str();
    }
}

// The integer square root of the limb kernels (ours, or GMP's where present) against GMP's
// integers: random limbs of every length, all-ones limbs, and around the squares, where a
// carry of x + a/x runs past the quotient's limbs.
void expect_limb_root(mpz_srcptr v) {
    // Zero has no limbs to pass on. It does arrive here: with one limb equal to 1, the square less
    // one is 0.
    if (mpz_sgn(v) == 0) return;
    std::vector<Limb> in(mpz_size(v)), root(in.size() / 2 + 2);
    mpz_export(in.data(), nullptr, -1, sizeof(Limb), 0, 0, v);
    const int rn = limbs_sqrt(root.data(), in.data(), int(in.size()));
    mpz_t want, got;
    mpz_inits(want, got, nullptr);
    mpz_sqrt(want, v);
    mpz_import(got, size_t(rn), -1, sizeof(Limb), 0, 0, root.data());
    // EXPECT rather than ASSERT, which would return at once and skip the mpz_clears below.
    EXPECT_EQ(mpz_cmp(got, want), 0) << "of " << in.size() << " limbs";
    mpz_clears(want, got, nullptr);
}

TEST(Kernels, IntegerSquareRootOfEveryLengthAgainstGmp) {
    std::mt19937_64 gen(2026);
    mpz_t a, square;
    mpz_inits(a, square, nullptr);
    for (int n = 1; n <= 40; ++n) {
        std::vector<Limb> limbs(static_cast<size_t>(n));
        for (Limb& l : limbs)
            l = gen();
        for (int form = 0; form < 3; ++form) {
            if (form == 1) limbs.assign(size_t(n), ~Limb(0));
            // Only the top limb changes, so the lower ones are still all ones from the form
            // before; the forms must run in this order.
            if (form == 2) limbs.back() = 1;
            mpz_import(a, limbs.size(), -1, sizeof(Limb), 0, 0, limbs.data());
            expect_limb_root(a);
            mpz_sqrt(square, a);
            mpz_mul(square, square, square);
            expect_limb_root(square);
            mpz_sub_ui(square, square, 1);
            expect_limb_root(square);
            // The square was already lowered by one, so adding two gives the square plus one. For
            // a root r the three calls expect r, r - 1 and r again.
            mpz_add_ui(square, square, 2);
            expect_limb_root(square);
        }
    }
    mpz_clears(a, square, nullptr);
}

// The limb kernels the functions use (shifts, subtraction, comparison, division by a limb
// with its reciprocal kept, bit length) against GMP's integers on random limbs of every
// length, the low and high bit counts and all-ones limbs among them.
TEST(Kernels, LimbShiftsSubtractionAndComparisonAgainstGmp) {
    std::mt19937_64 gen(4142);
    for (int round = 0; round < 2000; ++round) {
        const int n = int(gen() % 40) + 1;
        std::vector<Limb> a(static_cast<size_t>(n) + 1), b(static_cast<size_t>(n)),
            r(static_cast<size_t>(n) + 1);
        for (int i = 0; i < n; ++i) {
            a[size_t(i)] = round % 7 == 0 ? ~Limb(0) : gen();
            b[size_t(i)] = round % 5 == 0 ? a[size_t(i)] : gen();
        }
        if (round % 3 == 0) b[size_t(n - 1)] = a[size_t(n - 1)]; // equal tops: decided lower
        const int bits = int(gen() % 63) + 1;
        Z za, zb, want, got;
        mpz_import(za.v, size_t(n), -1, sizeof(Limb), 0, 0, a.data());
        mpz_import(zb.v, size_t(n), -1, sizeof(Limb), 0, 0, b.data());
        const int order = mpz_cmp(za.v, zb.v);
        EXPECT_EQ(limbs_compare(a.data(), b.data(), n), (order > 0) - (order < 0));
        EXPECT_EQ(limbs_bit_length(a.data(), n), long(mpz_sizeinbase(za.v, 2)));

        r[size_t(n)] = limbs_shift_left(r.data(), a.data(), n, bits);
        mpz_mul_2exp(want.v, za.v, unsigned(bits));
        mpz_import(got.v, size_t(n) + 1, -1, sizeof(Limb), 0, 0, r.data());
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << "left by " << bits;

        const Limb out = limbs_shift_right(r.data(), a.data(), n, bits);
        mpz_fdiv_q_2exp(want.v, za.v, unsigned(bits));
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, r.data());
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << "right by " << bits;
        EXPECT_EQ(out >> (64 - bits), a[0] & ((Limb(1) << bits) - 1));

        // in place, as the binary form shifts a mantissa where it lies
        std::vector<Limb> c(a.begin(), a.begin() + n);
        limbs_shift_right(c.data(), c.data(), n, bits);
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, c.data());
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << "right in place by " << bits;

        std::vector<Limb> d(a.begin(), a.begin() + n);
        const Limb borrow = limbs_sub_n(d.data(), b.data(), n);
        EXPECT_EQ(borrow, Limb(order < 0));
        mpz_sub(want.v, za.v, zb.v);
        if (order < 0) { // the difference modulo 2^(64n)
            Z wrap;
            mpz_setbit(wrap.v, 64UL * unsigned(n));
            mpz_add(want.v, want.v, wrap.v);
        }
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, d.data());
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << "difference";
    }
    const Limb zero[2] = {0, 0};
    EXPECT_EQ(limbs_bit_length(zero, 2), 0);
    EXPECT_EQ(limb_bit_length(0), 0);
    EXPECT_EQ(limb_bit_length(~Limb(0)), 64);
}

TEST(Kernels, DivisionByALimbWithItsReciprocalKeptAgainstGmp) {
    std::mt19937_64 gen(1732);
    for (int round = 0; round < 2000; ++round) {
        const int n = int(gen() % 40) + 1;
        Limb divisor = gen() >> (gen() % 64);
        if (round % 4 == 0) divisor = 10;
        if (divisor == 0) divisor = 1;
        Limb normalised = 0;
        LimbDivisor d;
        limbs_prepare_divisor(&d, &normalised, &divisor, 1);
        std::vector<Limb> a(static_cast<size_t>(n)), q(static_cast<size_t>(n));
        for (Limb& l : a)
            l = gen();
        Z za, want, got;
        mpz_import(za.v, size_t(n), -1, sizeof(Limb), 0, 0, a.data());
        const Limb rest = limbs_divide_by_limb(q.data(), a.data(), n, &d);
        EXPECT_EQ(rest, mpz_fdiv_q_ui(want.v, za.v, divisor)) << divisor;
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, q.data());
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << divisor;
        limbs_divide_by_limb(a.data(), a.data(), n, &d); // in place
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, a.data());
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << divisor << " in place";
    }
}

// A product by a limb added in place and the carry or borrow of one limb, as the series use
// them, against GMP's integers.
TEST(Kernels, ProductAddedInPlaceAndOneLimbCarriesAgainstGmp) {
    std::mt19937_64 gen(2718);
    for (int round = 0; round < 2000; ++round) {
        const int n = int(gen() % 30) + 1;
        std::vector<Limb> r(static_cast<size_t>(n)), a(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            r[size_t(i)] = round % 9 == 0 ? ~Limb(0) : gen();
            a[size_t(i)] = gen();
        }
        const Limb v = round % 4 == 0 ? ~Limb(0) : gen() >> (gen() % 64);
        Z zr, za, want, got, high;
        mpz_import(zr.v, size_t(n), -1, sizeof(Limb), 0, 0, r.data());
        mpz_import(za.v, size_t(n), -1, sizeof(Limb), 0, 0, a.data());
        mpz_set_ui(want.v, v);
        mpz_mul(want.v, want.v, za.v);
        mpz_add(want.v, want.v, zr.v);
        const Limb carry = limbs_addmul_1(r.data(), a.data(), n, v);
        mpz_import(got.v, size_t(n), -1, sizeof(Limb), 0, 0, r.data());
        mpz_set_ui(high.v, carry);
        mpz_mul_2exp(high.v, high.v, 64UL * unsigned(n));
        mpz_add(got.v, got.v, high.v);
        ASSERT_EQ(mpz_cmp(got.v, want.v), 0) << "addmul_1 of " << n << " limbs";

        // one limb added and taken away again: the carry and the borrow out
        std::vector<Limb> c(r);
        const Limb w = gen();
        const Limb carried = limbs_add_1(c.data(), n, w);
        const Limb borrowed = limbs_sub_1(c.data(), n, w);
        EXPECT_EQ(carried, borrowed);
        EXPECT_EQ(c, r);
        std::vector<Limb> ones(static_cast<size_t>(n), ~Limb(0));
        EXPECT_EQ(limbs_add_1(ones.data(), n, 1), Limb(1));
        EXPECT_EQ(ones, std::vector<Limb>(static_cast<size_t>(n), 0));
        EXPECT_EQ(limbs_sub_1(ones.data(), n, 1), Limb(1));
    }
}
