// Test helpers: numbers built from and read back into GMP integers, which serve as the
// independent reference for every exact result.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith/renop.h"

// An mpz_t that cleans up after itself.
struct Z {
    mpz_t v;
    Z() { mpz_init(v); }
    explicit Z(long n) { mpz_init_set_si(v, n); }
    Z(const Z& o) { mpz_init_set(v, o.v); }
    Z& operator=(const Z& o) {
        mpz_set(v, o.v);
        return *this;
    }
    ~Z() { mpz_clear(v); }
    std::string str() const {
        char* s = mpz_get_str(nullptr, 10, v);
        std::string r(s);
        free(s);
        return r;
    }
};

inline void words_to_z(Z& z, const Word* w, int n) {
    mpz_import(z.v, n, 1, sizeof(Word), 0, 0, w);
}

// The low n words of |z| (most significant first).
inline std::vector<Word> z_to_words(const Z& z, int n) {
    std::vector<Word> w(n, 0);
    Z t(z);
    mpz_abs(t.v, t.v);
    for (int i = n - 1; i >= 0; i--) {
        w[i] = Word(mpz_get_ui(t.v) & 0xFFFF);
        mpz_fdiv_q_2exp(t.v, t.v, 16);
    }
    return w;
}

inline int z_words(const Z& z) {
    if (mpz_sgn(z.v) == 0) return 1;
    return int((mpz_sizeinbase(z.v, 2) + 15) / 16);
}

// A stored number's parts: signed mantissa (the sign bit applied), exponent, sign bit.
struct Value {
    Z mantissa; // |M|
    int exp;
    int negative;
};

inline Value value_of(const MpNumber* x) {
    Value v;
    MpHeader h = mp_read_header(x);
    words_to_z(v.mantissa, mp_mantissa(x), h.length);
    v.exp = h.exp;
    v.negative = h.negative;
    return v;
}

// Writes +-M * 10^(8e) with exactly `length` mantissa words (leading zero words allowed).
inline void store_number(MpNumber* x, const Z& m, int exp, int negative, int length) {
    mp_write_header(x, exp, negative, length);
    std::vector<Word> w = z_to_words(m, length);
    Word* xm = mp_mantissa(x);
    for (int i = 0; i < length; i++)
        xm[i] = w[i];
}

inline void ten_to_8k(Z& out, int k) {
    mpz_ui_pow_ui(out.v, 10, 8ul * unsigned(k));
}

// n / d rounded on the magnitude as the mode says (both non-negative).
inline Z rounded_quotient(const Z& n, const Z& d, int mode) {
    Z q, r;
    mpz_fdiv_qr(q.v, r.v, n.v, d.v);
    if (mpz_sgn(r.v) != 0) {
        if (mode == ROUND_UP) mpz_add_ui(q.v, q.v, 1);
        if (mode == ROUND_HALF_UP) {
            mpz_mul_2exp(r.v, r.v, 1);
            if (mpz_cmp(r.v, d.v) >= 0) mpz_add_ui(q.v, q.v, 1);
        }
    }
    return q;
}

// |m| * 10^(8 * from) brought to exponent `to` with the round mode.
inline Z rescaled(const Z& m, int from, int to, int mode) {
    Z p, r;
    if (from >= to) {
        ten_to_8k(p, from - to);
        mpz_mul(r.v, m.v, p.v);
        return r;
    }
    ten_to_8k(p, to - from);
    return rounded_quotient(m, p, mode);
}

struct Rng {
    std::mt19937_64 g;
    explicit Rng(unsigned seed) : g(seed) {}
    int below(int n) { return int(g() % unsigned(n)); }
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    Word word() { return Word(g()); }
    // A random mantissa of n words, sometimes with leading zero words or all zero.
    std::vector<Word> mantissa(int n) {
        std::vector<Word> w(n);
        for (Word& x : w)
            x = word();
        int kind = below(10);
        if (kind == 0) {
            for (Word& x : w)
                x = 0;
        } else if (kind == 1) {
            for (int i = 0; i < below(n) && i < n - 1; i++)
                w[i] = 0;
        }
        return w;
    }
};

inline void store_words(MpNumber* x, const std::vector<Word>& m, int exp, int negative) {
    mp_write_header(x, exp, negative, int(m.size()));
    Word* xm = mp_mantissa(x);
    for (size_t i = 0; i < m.size(); i++)
        xm[i] = m[i];
}
