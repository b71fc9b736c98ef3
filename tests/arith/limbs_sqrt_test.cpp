// The integer square root of the limb kernels (our own, or GMP's in a build with GMP) against
// mpz_sqrt: random sizes, perfect squares and their neighbours, single limbs.
#include <gtest/gtest.h>

#include <vector>

#include "arith/limbs.h"
#include "reference.h"

namespace {

using Limbs = std::vector<Limb>;

// Fills the whole root buffer before the call, so a limb past the root's room that no longer holds
// it was written by the kernel.
constexpr Limb CANARY = 0x5A5A5A5A5A5A5A5Aull;

void limbs_to_z(Z& z, const Limb* a, int n) {
    // The order argument -1 puts the least significant limb first, the order the kernels use.
    mpz_import(z.v, size_t(n), -1, sizeof(Limb), 0, 0, a);
}

Limbs z_to_limbs(const Z& z) {
    // Rounds the bit count up to whole limbs: 64 bits give 1, 65 give 2. Zero is sized as one
    // limb, but the export then counts none and the result is empty.
    Limbs a((mpz_sizeinbase(z.v, 2) + 63) / 64, 0);
    size_t count = 0;
    mpz_export(a.data(), &count, -1, sizeof(Limb), 0, 0, z.v);
    a.resize(count);
    return a;
}

// limbs_sqrt(a) against mpz_sqrt, with the root written to exactly the room the kernel's
// contract states, (na + 1) / 2 limbs, and canaries after it.
void expect_root(const Limbs& a, const char* what) {
    const int na = int(a.size());
    // The operand must have at least one limb and a nonzero top limb. A failed ASSERT ends this
    // call alone; the caller's loop goes on with its next operand.
    ASSERT_GE(na, 1);
    ASSERT_NE(a[na - 1], 0u);
    // A value of na limbs is below 2^(64 na), so its root is below 2^(32 na): three limbs give a
    // root under 2^96, which fits two.
    const int room = (na + 1) / 2;
    Limbs s(size_t(room) + 4, CANARY);
    const int sn = limbs_sqrt(s.data(), a.data(), na);
    Z za, expected, got;
    limbs_to_z(za, a.data(), na);
    mpz_sqrt(expected.v, za.v);
    // The bounds on sn come first because s[sn - 1] and the conversion below index the buffer with
    // it.
    ASSERT_GE(sn, 1) << what << " na=" << na;
    ASSERT_LE(sn, room) << what << " na=" << na;
    EXPECT_NE(s[sn - 1], 0u) << what << " na=" << na << ": leading zero limb";
    limbs_to_z(got, s.data(), sn);
    ASSERT_EQ(mpz_cmp(got.v, expected.v), 0) << what << " na=" << na << " a=" << za.str()
                                             << " root " << expected.str() << " got " << got.str();
    for (int i = room; i < room + 4; ++i)
        EXPECT_EQ(s[i], CANARY) << what << " na=" << na << ": limb " << i << " past the root's "
                                << room << " written";
}

Limbs random_limbs(Rng& rng, int n) {
    Limbs a(n);
    for (Limb& x : a)
        x = rng.g();
    switch (rng.below(6)) {
    case 0: // a small top limb
        a[n - 1] = 1 + rng.g() % 4;
        break;
    case 1: // all ones
        // The largest value of n limbs, 2^(64n) - 1, lies one below the square of 2^(32n).
        for (Limb& x : a)
            x = ~Limb(0);
        break;
    case 2: // a power of 2^64
        // 2^(64(n - 1)) is an exact square whose root is a single set bit, with zero limbs beneath
        // it when n is 3 or more.
        for (Limb& x : a)
            x = 0;
        a[n - 1] = 1;
        break;
    default:
        break;
    }
    // A random top limb can be zero, which expect_root refuses.
    if (a[n - 1] == 0) a[n - 1] = 1;
    return a;
}

TEST(LimbsSqrt, SingleLimbs) {
    // The values sit on and beside exact squares and near the limits of a double, which cannot
    // hold 2^53 + 1. With r = 2^32 - 1, r^2 + 2r is 2^64 - 1, so the largest limb still has root
    // r, while rounding it to 2^64 first would give r + 1.
    const Limb cases[] = {1,
                          2,
                          3,
                          4,
                          8,
                          9,
                          15,
                          16,
                          (Limb(1) << 32) - 1,
                          Limb(1) << 32,
                          ((Limb(1) << 32) - 1) * ((Limb(1) << 32) - 1),
                          ((Limb(1) << 32) - 1) * ((Limb(1) << 32) - 1) - 1,
                          Limb(1) << 52,
                          (Limb(1) << 53) + 1,
                          Limb(1) << 62,
                          (Limb(1) << 62) - 1,
                          Limb(3037000499) * Limb(3037000499),
                          Limb(3037000499) * Limb(3037000499) - 1,
                          Limb(4294967295) * Limb(4294967295) + 2 * Limb(4294967295),
                          ~Limb(0) - 1,
                          ~Limb(0)};
    for (Limb v : cases)
        expect_root(Limbs{v}, "single limb");
}

TEST(LimbsSqrt, RandomSizes) {
    Rng rng(20261220);
    for (int round = 0; round < 1500; ++round) {
        // Most rounds stay small, where the size changes matter most often; the last 300 range up
        // to LIMBS_MAX.
        const int n = round < 1200 ? rng.range(1, 24) : rng.range(1, LIMBS_MAX);
        expect_root(random_limbs(rng, n), "random");
    }
}

// s^2, s^2 - 1 and s^2 + 2s (the last below (s + 1)^2): the root on and beside an exact one.
TEST(LimbsSqrt, SquaresAndTheirNeighbours) {
    Rng rng(777);
    for (int round = 0; round < 600; ++round) {
        // A square can have twice the limbs of its root, so the root stops at half of LIMBS_MAX.
        const int sn = round < 500 ? rng.range(1, 16) : rng.range(1, LIMBS_MAX / 2);
        const Limbs s = random_limbs(rng, sn);
        Z zs, square, neighbour;
        limbs_to_z(zs, s.data(), sn);
        mpz_mul(square.v, zs.v, zs.v);
        expect_root(z_to_limbs(square), "square");
        mpz_sub_ui(neighbour.v, square.v, 1);
        // For s = 1 this neighbour is 0, which has no limbs and cannot be passed on.
        if (mpz_sgn(neighbour.v) > 0) expect_root(z_to_limbs(neighbour), "square - 1");
        // Starts from the s^2 - 1 left above, so adding 2s and then 1 gives s^2 + 2s. For s = 3
        // that is 8, 14, 15: the root is still 3, and 16 would be the next square.
        mpz_addmul_ui(neighbour.v, zs.v, 2);
        mpz_add_ui(neighbour.v, neighbour.v, 1);
        expect_root(z_to_limbs(neighbour), "square + 2s");
    }
}

} // namespace
