// A differential fuzzer of renop: the input is a sequence of operations on numbers taken
// from its bytes; each result is checked against GMP's exact one, and the words around the
// room each operation may use must stay untouched. The result becomes the next first
// operand.
#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "arith/renop.h"
#include "tests/arith/reference.h"

using W = std::vector<Word>;

// Each step draws an operation, a second operand and its modes from the input, has renop work in
// place on the running operand inside a guarded buffer, and computes the same mantissa, exponent
// and sign separately with GMP integers. The buffer's size follows from the operand lengths and
// the exponent shift, by a formula for each operation that must match what renop may use. A bad
// status, a touched guard word or a differing value aborts the process.
static constexpr int MAX_WORDS = 64;
static constexpr int MAX_EXP = 20;
static constexpr Word GUARD = 0xDEAD;
static constexpr int GUARDS = 8;

// Reads the input a byte at a time; zeros once it is used up.
struct Bytes {
    const std::uint8_t* p;
    std::size_t left;
    // A step cut short by the end of the input still completes, with zeros for its remaining
    // choices.
    int next() { return left > 0 ? (left--, *p++) : 0; }
    int below(int n) { return next() % n; }
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    Word word() { return static_cast<Word>(next() | (next() << 8)); }
};

struct Operand {
    W mantissa;
    int exp;
    int negative;
};

static Operand read_operand(Bytes* in) {
    Operand o;
    int length = 1 + in->below(MAX_WORDS);
    // Nothing is normalised: leading words may be zero, and a zero may carry a minus sign.
    int kind = in->below(4); // 0: words as given, 1: small words, 2: zero, 3: all ones
    for (int i = 0; i < length; i++)
        o.mantissa.push_back(kind == 0   ? in->word()
                             : kind == 1 ? Word(in->below(3))
                             : kind == 2 ? Word(0)
                                         : Word(0xFFFF));
    o.exp = in->range(-MAX_EXP, MAX_EXP);
    o.negative = in->below(2);
    return o;
}

static int power_words(int units) {
    return units > 0 ? mp_words_for_units(units) : 0;
}

static void fail(const char* what, int step) {
    std::fprintf(stderr, "renop disagrees with GMP: %s at step %d\n", what, step);
    std::abort();
}

// x at buf[1], a guard word before it and GUARDS after `room` words.
struct Placed {
    W buf;
    // Points into buf, so place() sets it after the assign; a copied Placed would still point into
    // the old buffer.
    MpNumber* x;
    int room;
};

static void place(Placed* p, const Operand& o, int room) {
    p->buf.assign(static_cast<std::size_t>(1 + room + GUARDS), GUARD);
    p->x = p->buf.data() + 1;
    p->room = room;
    store_words(p->x, o.mantissa, o.exp, o.negative);
}

static bool guards_intact(const Placed& p) {
    if (p.buf[0] != GUARD) return false;
    for (int i = 0; i < GUARDS; i++)
        if (p.buf[static_cast<std::size_t>(1 + p.room + i)] != GUARD) return false;
    return true;
}

// The sign flag is compared even for a zero mantissa, so a zero must come out with the expected
// sign too.
static bool has_value(const MpNumber* x, const Z& mantissa, int exp, int negative) {
    Value v = value_of(x);
    return mpz_cmp(v.mantissa.v, mantissa.v) == 0 && v.exp == exp && v.negative == negative;
}

static Operand operand_of(const MpNumber* x) {
    MpHeader h = mp_read_header(x);
    const Word* m = mp_mantissa(x);
    return Operand{W(m, m + h.length), h.exp, h.negative};
}

// x + y or x - y; the result at y's exponent.
static void check_add_sub(Operand* a, const Operand& b, int mode, int subtract, int step) {
    int la = static_cast<int>(a->mantissa.size()), lb = static_cast<int>(b.mantissa.size());
    // Only a first operand with the larger exponent grows on its way to y's exponent: 5 against 2
    // needs room for a power of 3 units, 2 against 5 needs none.
    int up = a->exp > b.exp ? power_words(a->exp - b.exp) : 0;
    Placed p;
    place(&p, *a, 2 + std::max(la + up, lb) + 2);
    Word y[2 + MAX_WORDS];
    store_words(y, b.mantissa, b.exp, b.negative);
    int status = subtract ? mp_sub(p.x, y, mode) : mp_add(p.x, y, mode);
    if (status != MP_OK) fail("add/sub status", step);
    if (!guards_intact(p)) fail("add/sub wrote past its room", step);
    Z ma, mb, r;
    words_to_z(ma, a->mantissa.data(), la);
    words_to_z(mb, b.mantissa.data(), lb);
    Z xa = rescaled(ma, a->exp, b.exp, mode);
    // Subtracting is adding with y's sign turned: a negative y gives 1 ^ 1 = 0, a positive term.
    int yneg = b.negative ^ subtract;
    int negative = a->negative;
    if (a->negative == yneg) {
        mpz_add(r.v, xa.v, mb.v);
    } else {
        // With unlike signs 3 and -5 give 3 - 5 = -2: the sign flips and 2 is kept. Equal
        // magnitudes give a zero with the first operand's sign.
        mpz_sub(r.v, xa.v, mb.v);
        if (mpz_sgn(r.v) < 0) negative = !negative;
        mpz_abs(r.v, r.v);
    }
    if (!has_value(p.x, r, b.exp, negative)) fail("add/sub value", step);
    *a = operand_of(p.x);
}

static void check_mul_div(Operand* a, const Operand& b, int emode, int rmode, int offset,
                          int divide, int step) {
    int la = static_cast<int>(a->mantissa.size()), lb = static_cast<int>(b.mantissa.size());
    int natural = divide ? a->exp - b.exp : a->exp + b.exp;
    int given = natural + offset;
    int er = emode == EXP_GIVEN    ? given
             : emode == EXP_FIRST  ? a->exp
             : emode == EXP_SECOND ? b.exp
                                   : natural;
    // Units by which the result is finer than the natural exponent, negative if coarser. Dividing
    // exponent 3 by -4 gives natural 7; EXP_SECOND asks for -4, so the shift is 11.
    int shift = natural - er;
    Z ma, mb;
    words_to_z(ma, a->mantissa.data(), la);
    words_to_z(mb, b.mantissa.data(), lb);
    // There is no quotient to compare, so the step ends here and the first operand stays as it
    // was.
    if (divide && mpz_sgn(mb.v) == 0) return;
    Placed p;
    Word y[2 + MAX_WORDS];
    store_words(y, b.mantissa, b.exp, b.negative);
    Z expect;
    if (!divide) {
        place(&p, *a, 2 + la + lb + power_words(shift) + 1);
        if (mp_mul(p.x, y, emode, rmode, given) != MP_OK) fail("mul status", step);
        if (!guards_intact(p)) fail("mul wrote past its room", step);
        Z prod;
        mpz_mul(prod.v, ma.v, mb.v);
        expect = rescaled(prod, natural, er, rmode);
    } else {
        place(&p, *a, 2 + la + power_words(shift) + 3);
        if (mp_div(p.x, y, emode, rmode, given) != MP_OK) fail("div status", step);
        if (!guards_intact(p)) fail("div wrote past its room", step);
        if (shift >= 0) {
            // The dividend is scaled up before dividing, so the single rounding falls on the exact
            // quotient.
            expect = rounded_quotient(rescaled(ma, shift, 0, ROUND_DOWN), mb, rmode);
        } else {
            Z q0;
            // The remainder is dropped before the rounding: 1 / 3 gives q0 = 0, and the rescaling
            // sees no trace of the third.
            mpz_fdiv_q(q0.v, ma.v, mb.v);
            expect = rescaled(q0, 0, -shift, rmode);
        }
    }
    if (!has_value(p.x, expect, er, a->negative ^ b.negative)) fail("mul/div value", step);
    *a = operand_of(p.x);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mp_init();
    mp_set_limit(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    Operand x = read_operand(&in);
    for (int step = 0; in.left > 0; step++) {
        // 0 adds, 1 subtracts, 2 multiplies, 3 divides; 0 and 1 also serve as the subtract flag.
        int op = in.below(4);
        Operand y = read_operand(&in);
        int rmode = in.below(3);
        if (op < 2) {
            check_add_sub(&x, y, rmode, op, step);
        } else {
            int emode = in.below(4);
            int offset = in.range(-30, 30);
            check_mul_div(&x, y, emode, rmode, offset, op == 3, step);
        }
        // keep the operands within the sizes and exponents the room rules are made for
        if (x.mantissa.size() > MAX_WORDS || x.exp < -MAX_EXP || x.exp > MAX_EXP) x = y;
    }
    return 0;
}
