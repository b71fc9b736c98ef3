// put, get, the three families of memory arithmetic and the rounding of the accumulator.
#include "expr/expr.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "platform/console.h"
#include "session/commands.h"
#include "session/messages.h"
#include "shell/commands.h"

enum Operation { OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_POWER };

Status put_command(const char* arg) {
    MemoryRange range;
    if (!read_clamped_range(arg, &range)) return ST_BAD_MEMORY;
    if (mp_length(session.acc) > session.memory_size) return ST_CANNOT_STORE;
    for (int k = range.first; k <= range.last; ++k)
        mp_copy(memory_slot(k), session.acc);
    return ST_OK;
}

Status get_command(const char* arg) {
    const char* p = skip_spaces(arg);
    int k = memory_letter_number(*p);
    if (k < 0) {
        if (!is_decimal_digit(*p)) return ST_BAD_MEMORY;
        k = read_decimal(&p, MEMORY_NUMBER_BOUND);
        if (k == 999) k = session.memory_count - 1;
    }
    if (k == 0 || k >= session.memory_count) return ST_BAD_MEMORY;
    if (!memory_is_set(k)) return ST_NOT_SET;
    // A memory larger than 200 words would run past the accumulator's room.
    if (mp_length(memory_slot(k)) > ACCUMULATOR_WORDS) return ST_OVERFLOW;
    mp_copy(session.acc, memory_slot(k));
    return ST_OK;
}

// --- what an operation may reach -----------------------------------------------------------
// renop's length guard abandons a product or quotient whose mantissa reaches GUARDED_WORDS;
// a memory command reports its memory before that, so that the guard stays the last line of
// defence. The words counted are bounds of what the operation passes through.

// Words of x's mantissa from its first nonzero word (at least 1).
static int significant_words(const MpNumber* x) {
    const int length = mp_read_header(x).length;
    const Word* m = mp_mantissa(x);
    int skip = 0;
    while (skip < length - 1 && m[skip] == 0)
        ++skip;
    return length - skip;
}

// x times a number of y_words words at exponent y_exp, at kept: the product of the
// mantissas, brought up when its exponent lies above kept.
static bool product_below_guard(const MpNumber* x, int y_words, int y_exp, int kept) {
    const int rise = mp_exponent(x) + y_exp - kept;
    return significant_words(x) + y_words + rise_words(rise) < GUARDED_WORDS;
}

// x divided by a number at exponent y_exp, at kept: the dividend, brought up first when the
// quotient's exponent lies below what x gives.
static bool quotient_below_guard(const MpNumber* x, int y_exp, int kept) {
    const int rise = mp_exponent(x) - y_exp - kept;
    const int words = rise > 0 ? significant_words(x) + rise_words(rise) : mp_read_header(x).length;
    return words < GUARDED_WORDS;
}

static_assert(FUNCS_POWER_WORD_LIMIT < GUARDED_WORDS);

// --- the operations ----------------------------------------------------------------------

// The words a power may take: its destination's room, as far as the functions give powers.
static int power_words(int room) {
    return room < FUNCS_POWER_WORD_LIMIT ? room : FUNCS_POWER_WORD_LIMIT;
}

// A power is the value at kept or a failure: one held at a coarser exponent, to fit its
// words, has dropped places.
static bool power_at_kept(FuncStatus status, const MpNumber* work) {
    return status == FUNC_OK && mp_exponent(work) <= kept_exponent();
}

// work = base^n at kept within `room` words, base not work; base^0 is base / base.
static bool raise_to_integer(MpNumber* work, const MpNumber* base, int n, int room) {
    if (significant_words(base) >= GUARDED_WORDS) return false;
    if (n == 0 && !quotient_below_guard(base, mp_exponent(base), kept_exponent())) return false;
    return power_at_kept(power_integer_fixed(work, base, n, kept_exponent(), power_words(room)),
                         work);
}

// work = work ^ y within `room` words: as an integer power when y is whole, else through the
// logarithm as "^" does. False when the power cannot be formed at kept.
static bool raise_to_number(MpNumber* work, const MpNumber* y, int room) {
    MpNumber* t = expr_areas.cfuncwrk2;
    if (significant_words(y) >= GUARDED_WORDS) return false;
    int n = 0;
    if (whole_value(y, t, &n)) {
        mp_copy(t, work);
        return raise_to_integer(work, t, n, room);
    }
    mp_copy(t, work);
    return power_at_kept(power_general(work, t, y, kept_exponent(), power_words(room)), work);
}

// work = work op operand, its result within `room` words; false when the operation failed.
static bool apply_operation(int op, MpNumber* work, const MpNumber* operand, int room) {
    const int kept = kept_exponent();
    const int operand_words = significant_words(operand);
    switch (op) {
    // A sum fails when its operands lie too many units apart to be aligned; that is
    // reported like any other failure rather than left unseen.
    case OP_ADD:
        return mp_add(work, operand, ROUND_DOWN) == MP_OK;
    case OP_SUB:
        return mp_sub(work, operand, ROUND_DOWN) == MP_OK;
    case OP_MUL:
        return product_below_guard(work, operand_words, mp_exponent(operand), kept) &&
               mp_mul(work, operand, EXP_GIVEN, ROUND_DOWN, kept) == MP_OK;
    case OP_DIV:
        return quotient_below_guard(work, mp_exponent(operand), kept) &&
               mp_div(work, operand, EXP_GIVEN, ROUND_DOWN, kept) == MP_OK;
    default:
        return raise_to_number(work, operand, room);
    }
}

// work = memory k op k, its result within `room` words. The sum starts from the integer so
// that it takes the memory's exponent and keeps all its places; k is one word at exponent 0.
static bool apply_memory_number(int op, MpNumber* work, int k, int room) {
    const MpNumber* memory = memory_slot(k);
    const int kept = kept_exponent();
    if (op == OP_ADD || op == OP_SUB) {
        mp_set_long(work, static_cast<Word>(k), 0, op == OP_SUB);
        return mp_add(work, memory, ROUND_DOWN) == MP_OK;
    }
    mp_copy(work, memory);
    if (op == OP_MUL)
        return product_below_guard(work, 1, 0, kept) &&
               mp_mul_small(work, k, EXP_GIVEN, ROUND_DOWN, kept) == MP_OK;
    if (op == OP_DIV)
        return quotient_below_guard(work, 0, kept) &&
               mp_div_small(work, k, EXP_GIVEN, ROUND_DOWN, kept) == MP_OK;
    return raise_to_integer(work, memory, k, room);
}

static void report_memory_failure(int k) {
    report_number(ST_MEMORY_OPERATION_FAILED, k);
}

// The work number of the families lies in the evaluator's stack area, after its number one.
static MpNumber* family_work() {
    return expr_areas.cfuncstarea + 2;
}

// A memory keeps a number shorter than the memory size.
static int memory_room() {
    return session.memory_size - 1;
}

static void store_into_memory(int k, bool ok) {
    MpNumber* work = family_work();
    if (!ok || mp_length(work) > memory_room()) {
        report_memory_failure(k);
        return;
    }
    mp_copy(memory_slot(k), work);
}

// The accumulator's operation runs on a copy so that a result longer than the accumulator's
// room never runs into the memory region; it keeps what the operation left when that fits.
static void accumulate_memory(int op, int k) {
    MpNumber* work = family_work();
    mp_copy(work, session.acc);
    bool ok = apply_operation(op, work, memory_slot(k), ACCUMULATOR_WORDS);
    if (mp_length(work) > ACCUMULATOR_WORDS) {
        ok = false;
    } else {
        mp_copy(session.acc, work);
    }
    if (!ok) report_memory_failure(k);
}

static void run_family_member(int code, int k) {
    if (code >= CMD_ADDACM) {
        accumulate_memory(code - CMD_ADDACM, k);
    } else if (code >= CMD_ADDM) {
        store_into_memory(k, apply_memory_number(code - CMD_ADDM, family_work(), k, memory_room()));
    } else {
        mp_copy(family_work(), memory_slot(k));
        store_into_memory(
            k, apply_operation(code - CMD_ADD, family_work(), session.acc, memory_room()));
    }
}

// An accumulator left unset by a failed expression is no operand: taken as one it would
// leave a malformed number behind.
static bool operand_missing(int code, int k) {
    bool uses_accumulator = code < CMD_ADDM || code >= CMD_ADDACM;
    return !memory_is_set(k) || (uses_accumulator && mp_sign(session.acc) == MP_UNSET);
}

Status memory_family_command(int code, const char* arg) {
    MemoryRange range;
    if (!read_clamped_range(arg, &range)) return ST_BAD_MEMORY;
    for (int k = range.first; k <= range.last; ++k) {
        if (operand_missing(code, k)) {
            report_memory_failure(k);
            continue;
        }
        run_family_member(code, k);
    }
    return ST_OK;
}

// The unit counts groups of eight places: -2 keeps 16 places, 0 makes an integer.
// A unit finer than the value's exponent only appends zeros. Where they would not fit the
// accumulator, the value is already a multiple of the unit and stays as it is.
static bool fits_at_unit(const MpNumber* x, int unit) {
    const int rise = mp_exponent(x) - unit;
    return rise <= 0 || mp_length(x) + rise_words(rise) + 1 <= EXPR_ACCUMULATOR_WORDS - 3;
}

Status round_command(int round_mode, const char* arg) {
    const char* p = skip_spaces(arg);
    long long unit = 0;
    if (*p != '\0' && *p != '|') {
        const char* start = p;
        if (*p == '+' || *p == '-') ++p;
        if (!is_decimal_digit(*p)) return ST_BAD_ARGUMENT;
        while (is_decimal_digit(*p))
            ++p;
        if (!integer_from_text(start, static_cast<int>(p - start), &unit)) return ST_BAD_ARGUMENT;
        if (unit < -100 || unit > 100) return ST_BAD_ARGUMENT;
    }
    if (mp_sign(session.acc) == MP_UNSET) return ST_NOT_SET; // nothing to round
    if (!fits_at_unit(session.acc, static_cast<int>(unit))) return ST_OK;
    if (mp_mul_small(session.acc, 1, EXP_GIVEN, round_mode, static_cast<int>(unit)) != MP_OK)
        return ST_BAD_ARGUMENT;
    return ST_OK;
}
