// Postfix token code to the accumulator. The byte stack holds operand tokens not yet used
// and slot numbers of intermediate results: slot 0 is the accumulator, slot k >= 1 the k-th
// entry of the stack area. Only the newest slot is ever written, so entries are packed one
// after the other and the newest may grow up to the end of the area.
#include <algorithm>

#include "expr/expr.h"
#include "expr/tokens.h"
#include "funcs/funcs.h"
#include "platform/console.h"

constexpr int MAX_SLOT = TOKEN_INDEX_MASK;
constexpr int NAME_TABLE_ENTRIES = 52;
constexpr int LITERAL_AREA_WORDS = EXPR_LITERAL_BYTES / 2;
constexpr Word UNSET_PLACE[1] = {0}; // what a token without a value denotes

struct Evaluation {
    MpNumber* acc;
    const Word* literals;
    MpNumber* const* names;
    const MpNumber* args[3];
};

static bool is_unset(const MpNumber* x) {
    return x[0] == 0;
}

MpNumber* stack_area_entry(int n) {
    MpNumber* entry = expr_areas.cfuncstarea + 2;
    for (int k = 1; k < n; ++k)
        entry += mp_length(entry);
    return entry;
}

int stack_area_used(int n, int newest_length) {
    if (n == 0) return 0;
    return static_cast<int>(stack_area_entry(n) - expr_areas.cfuncstarea) + 2 * newest_length;
}

static MpNumber* slot_address(const Evaluation& ev, int slot) {
    return slot == 0 ? ev.acc : stack_area_entry(slot);
}

// Words a slot may fill: the accumulator's room, or up to the end of the stack area.
static int slot_room(int slot) {
    if (slot == 0) return EXPR_ACCUMULATOR_WORDS;
    const int start = static_cast<int>(stack_area_entry(slot) - expr_areas.cfuncstarea);
    return expr_areas.cstacksize - start;
}

static const MpNumber* literal_address(const Evaluation& ev, int i) {
    int offset = 0;
    for (int k = 1; k < i; ++k) {
        offset += mp_length(ev.literals + offset);
        if (offset >= LITERAL_AREA_WORDS) return UNSET_PLACE;
    }
    return ev.literals + offset;
}

static const MpNumber* value_or_unset(const MpNumber* x) {
    return x != nullptr ? x : UNSET_PLACE;
}

static const MpNumber* operand_address(const Evaluation& ev, unsigned char token) {
    const int index = token & TOKEN_INDEX_MASK;
    switch (token & TOKEN_CLASS_MASK) {
    case 0:
        return slot_address(ev, token);
    case TOKEN_VARIABLE:
        return index >= 1 && index <= 3 ? value_or_unset(ev.args[index - 1]) : UNSET_PLACE;
    case TOKEN_CONSTANT:
        // the stored pi itself: unset when no usable constants file gave it, and then an
        // operand without a value (a data error); no function reads a stored constant
        if (token == TOKEN_PAI) return funcs_areas.pai;
        if (index < 1 || index > NAME_TABLE_ENTRIES) return UNSET_PLACE;
        return value_or_unset(ev.names[index - 1]);
    default:
        return index == 0 ? expr_areas.cfuncstarea : literal_address(ev, index);
    }
}

// EXPR_NO_ROOM, with the overflow message for a stack-area entry, when `need` words do not
// fit the slot.
[[nodiscard]] static ExprStatus check_room(int slot, int need) {
    if (need <= slot_room(slot)) return EXPR_OK;
    if (slot > 0)
        con_printf("\n stack area overflow size(%d) used(%d)", expr_areas.cstacksize,
                   expr_areas.cstacksize - slot_room(slot) + need);
    return EXPR_NO_ROOM;
}

[[nodiscard]] static ExprStatus copy_into_slot(const Evaluation& ev, int slot,
                                               const MpNumber* value) {
    const ExprStatus status = check_room(slot, mp_length(value));
    if (status == EXPR_OK) mp_copy(slot_address(ev, slot), value);
    return status;
}

// cfuncwrk takes the right operand when it is a slot that the destination may grow over.
[[nodiscard]] static ExprStatus copy_into_work(const MpNumber* value) {
    if (mp_length(value) > static_cast<int>(expr_areas.cfuncwrk2 - expr_areas.cfuncwrk))
        return EXPR_NO_ROOM;
    mp_copy(expr_areas.cfuncwrk, value);
    return EXPR_OK;
}

// Too many pending operands is refused before anything is computed.
static bool depth_within_limit(const unsigned char* code) {
    const int limit = std::min(expr_areas.stacksize, EXPR_BYTE_STACK - 1);
    int depth = 0;
    for (int i = 0; i < EXPR_CODE_BYTES - 1 && code[i] != TOKEN_END; ++i) {
        if (!is_operand_token(code[i])) {
            --depth;
        } else if (++depth >= limit) {
            return false;
        }
    }
    return true;
}

// Pops R, turns the entry below it (L) into the destination slot and finds the right
// operand (cases: both operand tokens; L a slot; L an operand token and R a slot).
[[nodiscard]] static ExprStatus take_operands(const Evaluation& ev, unsigned char* stack, int& top,
                                              int& n, int& dest_slot, const MpNumber*& right) {
    if (top < 2) return EXPR_SYNTAX; // an operator short of operands
    const unsigned char r = stack[top--];
    const unsigned char l = stack[top];
    if (is_operand_token(l) && is_operand_token(r)) {
        if (n > MAX_SLOT) return EXPR_CODE_FULL;
        const MpNumber* value = operand_address(ev, l);
        const int used = stack_area_used(n, mp_length(value));
        if (used > expr_areas.cstacksize) {
            con_printf("\n stack area overflow size(%d) used(%d)", expr_areas.cstacksize, used);
            return EXPR_NO_ROOM;
        }
        dest_slot = n++;
        stack[top] = static_cast<unsigned char>(dest_slot);
        right = operand_address(ev, r);
        return copy_into_slot(ev, dest_slot, value);
    }
    if (!is_operand_token(l)) {
        dest_slot = l;
        if (is_operand_token(r)) {
            right = operand_address(ev, r);
            return EXPR_OK;
        }
        --n; // r is the newest slot
        right = expr_areas.cfuncwrk;
        return copy_into_work(operand_address(ev, r));
    }
    dest_slot = r;
    stack[top] = r;
    right = expr_areas.cfuncwrk;
    const ExprStatus status = copy_into_work(operand_address(ev, r));
    return status != EXPR_OK ? status : copy_into_slot(ev, dest_slot, operand_address(ev, l));
}

// `last`: the line's last operation, for a caller that cuts the result back a unit.
[[nodiscard]] static ExprStatus apply_token(const Evaluation& ev, unsigned char* stack, int& top,
                                            int& n, unsigned char token, int work_exp,
                                            int word_limit, bool last) {
    int dest_slot = 0;
    const MpNumber* right = nullptr;
    ExprStatus status = take_operands(ev, stack, top, n, dest_slot, right);
    if (status != EXPR_OK) return status;
    MpNumber* dest = slot_address(ev, dest_slot);
    if (is_unset(dest) || is_unset(right)) return EXPR_NO_VALUE;
    status = check_room(dest_slot, operation_room(dest, right, token, work_exp, word_limit));
    if (status != EXPR_OK) return status;
    const int applied = last && dest_slot == 0
                            ? apply_last_operator(dest, right, token, work_exp, word_limit)
                            : apply_operator(dest, right, token, work_exp, word_limit);
    return applied != EXPR_OK ? EXPR_OPERATION_FAILED : EXPR_OK;
}

// A lone operand left at the end goes into the accumulator at the working exponent; one that
// the accumulator cannot hold there keeps its own exponent, where it is exact.
[[nodiscard]] static ExprStatus finish_with_operand(const Evaluation& ev, unsigned char token,
                                                    int work_exp, bool held) {
    const MpNumber* value = operand_address(ev, token);
    if (is_unset(value)) return EXPR_NO_VALUE;
    if (mp_length(value) + 2 > EXPR_ACCUMULATOR_WORDS) return EXPR_NO_ROOM;
    mp_copy(ev.acc, value);
    if (mp_length(value) + rise_words(mp_exponent(value) - work_exp) + 2 > EXPR_ACCUMULATOR_WORDS)
        return EXPR_OK;
    if (held && hold_as_moved_back(ev.acc, work_exp)) return EXPR_OK;
    return mp_mul_small(ev.acc, 1, EXP_GIVEN, ROUND_DOWN, work_exp) == MP_OK ? EXPR_OK
                                                                             : EXPR_NO_ROOM;
}

// `held`: the caller cuts the result back a unit (expr_evaluate_for_cut).
static ExprStatus evaluate(const Evaluation& ev, const unsigned char* code, int work_exp,
                           int word_limit, bool held) {
    const unsigned char* tokens = code + 1;
    if (!depth_within_limit(tokens)) return EXPR_CODE_FULL;
    unsigned char* stack = expr_areas.cfhwrk;
    int top = 0;
    int n = 0;
    stack[0] = 0;
    for (int i = 0; i < EXPR_CODE_BYTES - 1 && tokens[i] != TOKEN_END; ++i) {
        if (is_operand_token(tokens[i])) {
            stack[++top] = tokens[i];
            continue;
        }
        const bool last = held && (i + 1 == EXPR_CODE_BYTES - 1 || tokens[i + 1] == TOKEN_END);
        const ExprStatus status =
            apply_token(ev, stack, top, n, tokens[i], work_exp, word_limit, last);
        if (status != EXPR_OK) return status;
    }
    if (top == 0 || (top == 1 && stack[1] == 0)) return EXPR_OK;
    if (top != 1 || !is_operand_token(stack[1])) return EXPR_SYNTAX; // not one value left
    return finish_with_operand(ev, stack[1], work_exp, held);
}

ExprStatus expr_evaluate(MpNumber* acc, const unsigned char* code, const Word* literals,
                         MpNumber* const* name_table, const MpNumber* arg1, const MpNumber* arg2,
                         const MpNumber* arg3, int work_exp, int word_limit) {
    const Evaluation ev{acc, literals, name_table, {arg1, arg2, arg3}};
    return evaluate(ev, code, work_exp, word_limit, false);
}

ExprStatus expr_evaluate_for_cut(MpNumber* acc, const unsigned char* code, const Word* literals,
                                 MpNumber* const* name_table, int work_exp, int word_limit) {
    const Evaluation ev{acc, literals, name_table, {nullptr, nullptr, nullptr}};
    return evaluate(ev, code, work_exp, word_limit, true);
}
