// The appliers of the four arithmetic operators, kept within the word limit, and the call of
// an operation's applier.
#include <algorithm>

#include "arith/words.h"
#include "expr/expr.h"
#include "expr/operations.h"
#include "expr/tokens.h"

constexpr int MAX_RISE_UNITS = 2000; // as far as mp_words_for_units counts; far past any limit
constexpr int NO_ROOM = 1 << 20;     // more words than any limit

int rise_words(int units) {
    if (units <= 0) return 0;
    if (units > MAX_RISE_UNITS) return NO_ROOM;
    return mp_words_for_units(units);
}

// A number can be brought to the working exponent within the word limit.
static bool fits_working_exponent(const MpNumber* x, int work_exp, int word_limit) {
    const int h = mp_exponent(x) - work_exp;
    return h <= 0 || rise_words(h) + mp_length(x) <= word_limit;
}

static int work_number_words() {
    return static_cast<int>(expr_areas.cfuncwrk2 - expr_areas.cfuncwrk);
}

[[nodiscard]] static int cut_to_exponent(MpNumber* x, int exp) {
    return mp_mul_small(x, 1, EXP_GIVEN, ROUND_DOWN, exp);
}

[[nodiscard]] static int add_or_sub(MpNumber* dest, const MpNumber* right, int token) {
    return token == TOKEN_PLUS ? mp_add(dest, right, ROUND_DOWN) : mp_sub(dest, right, ROUND_DOWN);
}

// The last short operand brought to an exponent, with what came of it: a replayed line such
// as s = s + 1 brings the same literal to the same exponent every time. The result depends
// on nothing else (the length limit stays as the start-up set it), so it is copied, not
// computed again.
constexpr int ALIGNED_INPUT_WORDS = 8;
constexpr int ALIGNED_OUTPUT_WORDS = 2 * EXPR_WORD_LIMIT;
struct AlignedOperand {
    Word input[ALIGNED_INPUT_WORDS];
    int input_words; // 0: nothing kept
    int exp;
    Word output[ALIGNED_OUTPUT_WORDS];
};
static AlignedOperand last_aligned;

void forget_aligned_operand() {
    last_aligned.input_words = 0;
}

static bool is_last_aligned(const MpNumber* right, int exp) {
    const int n = mp_length(right);
    return last_aligned.input_words == n && last_aligned.exp == exp &&
           std::equal(right, right + n, last_aligned.input);
}

static void keep_aligned(const MpNumber* right, int exp, const MpNumber* result) {
    const int n = mp_length(right);
    if (n > ALIGNED_INPUT_WORDS || mp_length(result) > ALIGNED_OUTPUT_WORDS) return;
    std::copy(right, right + n, last_aligned.input);
    last_aligned.input_words = n;
    last_aligned.exp = exp;
    mp_copy(last_aligned.output, result);
}

// cfuncwrk2 = right at exponent exp (cut or extended).
[[nodiscard]] static int aligned_copy(const MpNumber* right, int exp) {
    if (mp_length(right) + 2 > work_number_words()) return EXPR_NO_ROOM;
    if (is_last_aligned(right, exp)) {
        mp_copy(expr_areas.cfuncwrk2, last_aligned.output);
        return 0;
    }
    mp_copy(expr_areas.cfuncwrk2, right);
    const int status = cut_to_exponent(expr_areas.cfuncwrk2, exp);
    if (status == MP_OK) keep_aligned(right, exp, expr_areas.cfuncwrk2);
    return status;
}

// |a| against |b| for two numbers at the same exponent: -1, 0 or +1.
static int compare_magnitudes(const MpNumber* a, const MpNumber* b) {
    return words_compare(mp_mantissa(a), mp_read_header(a).length, mp_mantissa(b),
                         mp_read_header(b).length);
}

// Whether the two terms of dest (token) right pull opposite ways, so that the sum is a
// difference of magnitudes.
static bool terms_oppose(const MpNumber* dest, const MpNumber* right, int token) {
    const int sd = mp_sign(dest), sr = mp_sign(right);
    if (sd == 0 || sr == 0) return false;
    return (sd < 0) != ((sr < 0) != (token == TOKEN_MINUS));
}

// cfuncwrk2 = finer cut to exp so that the sum with `other` (held at exp) is the truncation
// of the exact sum: down when the terms add, or when finer is the larger one; up when it is
// the smaller one of a difference (|other| - |finer| truncated is |other| less finer rounded
// up). Up first, then down when that passed |other|, which then the exact |finer| does too.
[[nodiscard]] static int cut_for_sum(const MpNumber* finer, const MpNumber* other, int exp,
                                     bool opposed) {
    if (!opposed) return aligned_copy(finer, exp);
    if (mp_length(finer) + 2 > work_number_words()) return EXPR_NO_ROOM;
    mp_copy(expr_areas.cfuncwrk2, finer);
    int status = mp_mul_small(expr_areas.cfuncwrk2, 1, EXP_GIVEN, ROUND_UP, exp);
    if (status != MP_OK || compare_magnitudes(expr_areas.cfuncwrk2, other) <= 0) return status;
    mp_copy(expr_areas.cfuncwrk2, finer);
    return cut_to_exponent(expr_areas.cfuncwrk2, exp);
}

// The result takes the finer exponent unless the coarser operand, extended to it, would pass
// the word limit; then the finer operand loses its extra fraction units, rounded so that the
// sum is the exact one truncated at the coarser exponent, and *cut says so.
[[nodiscard]] static int add_sub_at_common_exponent(MpNumber* dest, const MpNumber* right,
                                                    int token, int word_limit, bool* cut) {
    *cut = false;
    const int e1 = mp_exponent(dest);
    const int e2 = mp_exponent(right);
    if (e1 == e2) return add_or_sub(dest, right, token);
    const bool opposed = terms_oppose(dest, right, token);
    if (e1 > e2) {
        if (mp_length(dest) + rise_words(e1 - e2) <= word_limit)
            return add_or_sub(dest, right, token);
        *cut = true;
        const int status = cut_for_sum(right, dest, e1, opposed);
        return status != MP_OK ? status : add_or_sub(dest, expr_areas.cfuncwrk2, token);
    }
    if (mp_length(right) + rise_words(e2 - e1) > word_limit) {
        *cut = true;
        if (!opposed) {
            const int status = cut_to_exponent(dest, e2);
            return status != MP_OK ? status : add_or_sub(dest, right, token);
        }
        // dest is the finer one of a difference: cut in cfuncwrk2 as above, then taken back
        const int status = cut_for_sum(dest, right, e2, opposed);
        if (status != MP_OK) return status;
        mp_copy(dest, expr_areas.cfuncwrk2);
        return add_or_sub(dest, right, token);
    }
    const int status = aligned_copy(right, e1);
    return status != MP_OK ? status : add_or_sub(dest, expr_areas.cfuncwrk2, token);
}

int add_sub_aligned(MpNumber* dest, const MpNumber* right, int token, int work_exp,
                    int word_limit) {
    (void)work_exp;
    bool cut = false;
    return add_sub_at_common_exponent(dest, right, token, word_limit, &cut);
}

bool hold_as_moved_back(MpNumber* x, int work_exp) {
    const MpHeader h = mp_read_header(x);
    if (h.exp != work_exp + 1) return false;
    // the move up writes at most two more words, and a short header that cannot hold them
    // at work_exp turns long for good
    if (h.hdr_words == 1 && mp_header_words_for(work_exp, h.length + 2) != 1) return false;
    const int length = words_normalize(mp_mantissa(x), h.length);
    mp_write_result_header(x, h.hdr_words, h.exp, h.negative, length);
    return true;
}

// A sum is brought to the working exponent when that keeps it within the word limit; with
// `held`, one a unit coarser stays there (hold_as_moved_back), as the caller cuts it back.
[[nodiscard]] static int add_sub_and_cut(MpNumber* dest, const MpNumber* right, int token,
                                         int work_exp, int word_limit, bool held) {
    bool cut = false;
    const int status = add_sub_at_common_exponent(dest, right, token, word_limit, &cut);
    if (status != EXPR_OK) return status;
    // the sum fits at the working exponent, as just checked, so the cut cannot fail; a sum
    // whose finer operand lost places is not extended again, or zeros would stand for them
    const bool extends = mp_exponent(dest) > work_exp;
    if (mp_exponent(dest) != work_exp && !(cut && extends) &&
        (mp_sign(dest) == 0 || fits_working_exponent(dest, work_exp, word_limit)) &&
        !(held && hold_as_moved_back(dest, work_exp)))
        (void)cut_to_exponent(dest, work_exp);
    return EXPR_OK;
}

int mul_within_limit(MpNumber* dest, const MpNumber* right, int work_exp, int word_limit) {
    const int g = work_exp - mp_exponent(dest) - mp_exponent(right); // units to drop
    const int m = mp_length(dest) + mp_length(right) - 1;            // the exact product's length
    if (g <= 0 && rise_words(-g) + m > word_limit) {
        // too long at the working exponent: the exact product at its own exponent, if it fits
        const int status = mp_mul(dest, right, EXP_NATURAL, ROUND_DOWN, 0);
        return status != MP_OK || mp_length(dest) > word_limit ? EXPR_NO_ROOM : EXPR_OK;
    }
    if (m > word_limit) {
        if (g > MAX_RISE_UNITS) return EXPR_NO_ROOM;
        if (m + 1 - mp_words_for_units(g) > word_limit) return EXPR_NO_ROOM;
    }
    return mp_mul(dest, right, EXP_GIVEN, ROUND_DOWN, work_exp);
}

// Length of the dividend once it is brought to give the quotient at the working exponent.
static int dividend_length(const MpNumber* dest, int g) {
    if (g == 0) return mp_length(dest);
    if (g > 0) return mp_words_for_units(g) + mp_length(dest);
    return mp_length(dest) + 1 - mp_words_for_units(-g);
}

int div_within_limit(MpNumber* dest, const MpNumber* right, int work_exp, int word_limit) {
    const int g = mp_exponent(dest) - mp_exponent(right) - work_exp;
    if (g > MAX_RISE_UNITS) return EXPR_NO_ROOM;
    const int h = dividend_length(dest, g);
    if (g > 0 && h > 2 * word_limit) return EXPR_NO_ROOM;
    if (h + 2 - mp_length(right) > word_limit) return EXPR_NO_ROOM;
    return mp_div(dest, right, EXP_GIVEN, ROUND_DOWN, work_exp);
}

int add_within_limit(MpNumber* dest, const MpNumber* right, int work_exp, int word_limit) {
    return add_sub_and_cut(dest, right, TOKEN_PLUS, work_exp, word_limit, false);
}

int sub_within_limit(MpNumber* dest, const MpNumber* right, int work_exp, int word_limit) {
    return add_sub_and_cut(dest, right, TOKEN_MINUS, work_exp, word_limit, false);
}

// The row's operand rule says whether the operands must fit at the working exponent first.
int apply_operator(MpNumber* dest, const MpNumber* right, int token, int work_exp, int word_limit) {
    const Operation* op = operation_of(token);
    if (op == nullptr || op->operand == NOT_APPLIED) return EXPR_NOT_APPLIED;
    if (op->operand == AT_WORKING_EXPONENT && !(fits_working_exponent(dest, work_exp, word_limit) &&
                                                fits_working_exponent(right, work_exp, word_limit)))
        return EXPR_NO_ROOM;
    return op->apply(dest, right, work_exp, word_limit);
}

int apply_last_operator(MpNumber* dest, const MpNumber* right, int token, int work_exp,
                        int word_limit) {
    if (token == TOKEN_PLUS || token == TOKEN_MINUS)
        return add_sub_and_cut(dest, right, token, work_exp, word_limit, true);
    return apply_operator(dest, right, token, work_exp, word_limit);
}

// Bounds of the room each operation may use in its destination: a carry word, a header that
// turns long and the word the library uses past a mantissa. "^" and the functions keep their
// destination within twice the word limit, as the accumulator's room does.
int operation_room(const MpNumber* dest, const MpNumber* right, int token, int work_exp,
                   int word_limit) {
    const int ld = mp_length(dest);
    const int lr = mp_length(right);
    switch (token) {
    case TOKEN_PLUS:
    case TOKEN_MINUS:
        return std::max({ld, lr, word_limit}) + 3;
    case TOKEN_TIMES:
        return std::max(ld + lr, word_limit) + 3;
    case TOKEN_DIVIDE: {
        // a dividend brought above twice the limit is refused before anything is written
        const int rise = rise_words(mp_exponent(dest) - mp_exponent(right) - work_exp);
        return (ld + rise > 2 * word_limit ? ld : ld + rise) + 3;
    }
    default:
        return 2 * word_limit;
    }
}
