// Storage laid out as the calculator lays it out, and GMP views of stored numbers.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>

#include "arith/renop.h"
#include "expr/expr.h"
#include "funcs/funcs.h"
#include "session/storage_plan.h"

// Sets up a small calculator in memory and the exact GMP arithmetic that judges it. A test fills
// memories, run compiles the text into code and literals and evaluates them into acc, and value_of
// turns acc into a rational to compare with one from cut, rational or decimal. Compiling has to
// come first, because evaluate reads whatever the last compile left in those two arrays. The word
// block is static and outlives each test, so SetUp lays it out again every time.
constexpr const char* TEST_MEMORY_NAMES = "ZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY";
constexpr int TEST_MEMORIES = 52;
constexpr int TEST_MEMORY_WORDS = 210;
constexpr int TEST_WORK_EXP = -9; // precision 64 places and one guard group

// The exact value of a stored number.
inline mpq_class value_of(const MpNumber* x) {
    const MpHeader h = mp_read_header(x);
    mpz_class m;
    // Words go most significant first, each in native byte order. The sign sits in the header, so
    // it is applied afterwards.
    mpz_import(m.get_mpz_t(), h.length, 1, sizeof(Word), 0, 0, mp_mantissa(x));
    if (h.negative) m = -m;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, 8 * static_cast<unsigned>(h.exp < 0 ? -h.exp : h.exp));
    mpq_class v(m);
    if (h.exp >= 0) return v * scale;
    return v / scale;
}

// v cut towards zero to a multiple of 10^(8e), as the calculator's ROUND_DOWN cuts.
inline mpq_class cut(const mpq_class& v, int e = TEST_WORK_EXP) {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, 8 * static_cast<unsigned>(e < 0 ? -e : e));
    mpq_class units = e < 0 ? mpq_class(v * scale) : mpq_class(v / scale);
    mpz_class whole;
    // The quotient is cut towards zero for both signs: 2/3 at e = -1 gives 200000000/3 units, cut
    // to 66666666, hence 66666666/10^8.
    mpz_tdiv_q(whole.get_mpz_t(), units.get_num_mpz_t(), units.get_den_mpz_t());
    if (e < 0) return mpq_class(whole) / scale;
    return mpq_class(whole * scale);
}

inline mpq_class rational(const char* text) {
    mpq_class v(text, 10);
    // GMP does not reduce a fraction read from text, and its comparisons need lowest terms: "6/15"
    // must become 2/5.
    v.canonicalize();
    return v;
}

// A decimal numeral ("-12.5") as an exact rational.
inline mpq_class decimal(const std::string& text) {
    std::string digits;
    int fraction = -1;
    for (char c : text) {
        if (c == '.')
            fraction = 0;
        else {
            digits += c;
            if (fraction >= 0 && c != '-' && c != '+') ++fraction;
        }
    }
    // GMP's integer parser rejects a leading plus. "-12.5" arrives here as "-125" with fraction 1,
    // giving -125/10.
    if (digits[0] == '+') digits.erase(0, 1);
    mpz_class m(digits, 10);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned>(fraction < 0 ? 0 : fraction));
    return mpq_class(m) / scale;
}

// Writes m * 10^(8e) into dst (short form when it fits); returns the words written.
inline int store_number(MpNumber* dst, const mpz_class& m, int e) {
    mpz_class magnitude = abs(m);
    size_t count = 0;
    Word words[400] = {};
    mpz_export(words, &count, 1, sizeof(Word), 0, 0, magnitude.get_mpz_t());
    // GMP exports no words for zero; a stored zero still gets one mantissa word, taken from the
    // cleared array.
    if (count == 0) count = 1;
    const int hdr = mp_header_words_for(e, static_cast<int>(count));
    mp_write_header(dst, e, m < 0 ? 1 : 0, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
        dst[hdr + i] = words[i];
    return hdr + static_cast<int>(count);
}

class ExprTest : public ::testing::Test {
  protected:
    static inline Word block[32768];
    static inline unsigned char byte_stack[256];
    MpNumber* acc = nullptr;
    MpNumber* names[TEST_MEMORIES] = {};
    unsigned char code[EXPR_CODE_BYTES] = {};
    Word literals[EXPR_LITERAL_BYTES / 2] = {};

    void SetUp() override {
        Word* p = mp_setup(block, 100);
        p = expr_setup(p, 100, 800, byte_stack, 128);
        mp_set_limit(200);
        acc = p;
        // The memories start right behind the accumulator's 200 words, so a write past acc lands
        // in names[0], the memory Z.
        p += 200;
        for (int i = 0; i < TEST_MEMORIES; ++i) {
            names[i] = p + i * TEST_MEMORY_WORDS;
            // A zero first word marks a memory as unset; evaluating it gives 9.
            names[i][0] = 0;
        }
        mp_from_text(acc, LITERAL_CAPACITY, "0", 1);
    }

    MpNumber* memory(char letter) { return names[letter_ordinal(TEST_MEMORY_NAMES, letter) - 1]; }

    void set_memory(char letter, const char* numeral) {
        ASSERT_GT(mp_from_text(memory(letter), LITERAL_CAPACITY, numeral, 512), 2) << numeral;
    }

    int compile(const char* text) {
        return expr_compile(code, literals, nullptr, text, TEST_MEMORY_NAMES);
    }

    int evaluate(int work_exp = TEST_WORK_EXP) {
        return expr_evaluate(acc, code, literals, names, nullptr, nullptr, nullptr, work_exp,
                             EXPR_WORD_LIMIT);
    }

    // Compiles and evaluates; a compile failure is returned as 100 + its status.
    int run(const char* text, int work_exp = TEST_WORK_EXP) {
        const int status = compile(text);
        // The offset keeps the two stages apart: a compile status of 9 comes back as 109, so a
        // plain 9 is the evaluator's.
        return status != 0 ? 100 + status : evaluate(work_exp);
    }
};
