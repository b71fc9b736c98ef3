// The binary form read into GMP's exact rationals and MPFR's numbers, and random values of it
// of every shape: the references the binary form's tests check against.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <random>
#include <string>

#include "funcs/bin_float.h"

// An mpq_t that cleans up after itself.
struct Q {
    mpq_t v;
    Q() { mpq_init(v); }
    Q(const Q&) = delete;
    Q& operator=(const Q&) = delete;
    ~Q() { mpq_clear(v); }
    std::string str() const {
        char* s = mpq_get_str(nullptr, 10, v);
        std::string r(s);
        free(s);
        return r;
    }
};

// q = q * 2^k.
inline void q_scale_2exp(mpq_t q, long k) {
    if (k >= 0)
        mpq_mul_2exp(q, q, static_cast<unsigned long>(k));
    else
        mpq_div_2exp(q, q, static_cast<unsigned long>(-k));
}

// q = m * 2^exp with m an integer (a dyadic rational, exact).
inline void q_set_z_2exp(mpq_t q, const mpz_t m, long exp) {
    mpq_set_z(q, m);
    q_scale_2exp(q, exp);
}

inline void bf_mantissa_z(mpz_t z, const BinFloat* a) {
    mpz_import(z, size_t(a->n), -1, sizeof(Limb), 0, 0, a->m);
}

// q = a exactly.
inline void bf_to_q(mpq_t q, const BinFloat* a) {
    mpz_t m;
    mpz_init(m);
    bf_mantissa_z(m, a);
    q_set_z_2exp(q, m, a->exp);
    if (a->negative) mpq_neg(q, q);
    mpz_clear(m);
}

// r = +-m * 2^exp, m > 0 of at most BF_LIMBS limbs (its low zero limbs kept as m has them).
inline void bf_from_z(BinFloat* r, const mpz_t m, long exp, bool negative) {
    size_t count = 0;
    mpz_export(r->m, &count, -1, sizeof(Limb), 0, 0, m);
    r->n = int(count);
    r->exp = exp;
    r->negative = negative && count != 0;
    if (count == 0) r->exp = 0;
}

// f = a exactly (f is given the precision it needs).
inline void bf_to_mpfr(mpfr_t f, const BinFloat* a) {
    mpz_t m;
    mpz_init(m);
    bf_mantissa_z(m, a);
    mpfr_set_prec(f, a->n > 0 ? 64L * a->n : 64);
    mpfr_set_z_2exp(f, m, a->exp, MPFR_RNDN);
    if (a->negative) mpfr_neg(f, f, MPFR_RNDN);
    mpz_clear(m);
}

// |r - exact| <= c * 2^(-64(prec - 1)) * |exact|.
inline bool within_relative(const mpq_t r, const mpq_t exact, double c, int prec) {
    Q diff, bound, cq;
    mpq_sub(diff.v, r, exact);
    mpq_abs(diff.v, diff.v);
    mpq_abs(bound.v, exact);
    mpq_set_d(cq.v, c);
    mpq_mul(bound.v, bound.v, cq.v);
    mpq_div_2exp(bound.v, bound.v, 64UL * unsigned(prec - 1));
    return mpq_cmp(diff.v, bound.v) <= 0;
}

// The exact value x fits prec limbs wherever its bits fall against the limbs: a dyadic
// rational whose odd part has at most 64(prec - 1) + 1 bits.
inline bool fits_any_alignment(const mpq_t x, int prec) {
    if (mpq_sgn(x) == 0) return true;
    if (mpz_popcount(mpq_denref(x)) != 1) return false;
    mpz_t odd;
    mpz_init(odd);
    mpz_abs(odd, mpq_numref(x));
    mpz_fdiv_q_2exp(odd, odd, mpz_scan1(odd, 0));
    const bool fits = mpz_sizeinbase(odd, 2) <= 64 * size_t(prec - 1) + 1;
    mpz_clear(odd);
    return fits;
}

// A well-formed result of at most prec limbs: its top limb nonzero, zero as n = 0.
inline ::testing::AssertionResult well_formed(const BinFloat* r, int prec) {
    if (r->n < 0 || r->n > prec)
        return ::testing::AssertionFailure() << r->n << " limbs at precision " << prec;
    if (r->n > 0 && r->m[r->n - 1] == 0) return ::testing::AssertionFailure() << "top limb 0";
    return ::testing::AssertionSuccess();
}

struct BinRng {
    std::mt19937_64 g;
    explicit BinRng(unsigned seed) : g(seed) {}
    long range(long lo, long hi) { return lo + long(g() % std::uint64_t(hi - lo + 1)); }
    bool coin() { return g() & 1; }
    // Limb counts 1..max, most of them short.
    int limbs(int max) {
        const int kind = int(range(0, 3));
        const int cap = kind == 0 ? max : kind == 1 ? (max < 24 ? max : 24) : (max < 4 ? max : 4);
        return int(range(1, cap));
    }
    Limb limb() {
        switch (range(0, 7)) {
        case 0:
            return 0;
        case 1:
            return ~Limb(0);
        case 2:
            return Limb(1) << range(0, 63);
        default:
            return g();
        }
    }
    // A nonzero value of n limbs at binary exponent exp: random limbs, runs of zero or all-one
    // limbs, a small or full top limb.
    void value(BinFloat* r, int n, long exp, bool negative) {
        for (int i = 0; i < n; ++i)
            r->m[i] = limb();
        if (range(0, 3) == 0) r->m[n - 1] = Limb(range(1, 3));
        if (r->m[n - 1] == 0) r->m[n - 1] = g() | 1;
        r->n = n;
        r->exp = exp;
        r->negative = negative;
    }
    // A random value, or zero one time in 30, of 1..max limbs, exponents within +-spread.
    void any(BinFloat* r, int max, long spread) {
        if (range(0, 29) == 0) {
            bf_set_zero(r);
            return;
        }
        value(r, limbs(max), range(-spread, spread), coin());
    }
};
