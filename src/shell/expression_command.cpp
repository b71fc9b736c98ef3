// The expression path of the dispatcher: the function shorthand, the assignment target, the
// compile and evaluate steps, the cut to the precision, the display and the store.
#include <cstdio>
#include <cstring>

#include "expr/expr.h"
#include "platform/console.h"
#include "session/arguments.h"
#include "session/session.h"
#include "session/texts.h"
#include "shell/commands.h"
#include "shell/shell.h"

static unsigned char expr_code[EXPR_CODE_BYTES];
static Word expr_literals[EXPR_LITERAL_BYTES / 2];

// The text compiled last, whose code and literals are still in the buffers: a replay runs
// the same line again and again, and the evaluator only reads what the compiler wrote.
static char compiled_text[LINE_BYTES];
static bool compiled_text_held = false;

static ExprStatus compile_expression(const char* expression) {
    if (compiled_text_held && std::strcmp(expression, compiled_text) == 0) return EXPR_OK;
    compiled_text_held = false;
    ExprStatus status =
        expr_compile(expr_code, expr_literals, nullptr, expression, MEMORY_NAME_LIST);
    if (status != EXPR_OK) return status;
    if (std::strlen(expression) < sizeof compiled_text) {
        std::strcpy(compiled_text, expression);
        compiled_text_held = true;
    }
    return EXPR_OK;
}

void pass_accumulator_to_slot0() {
    MpNumber* z = memory_slot(0);
    if (mp_length(session.acc) <= session.memory_size)
        mp_copy(z, session.acc);
    else
        z[0] = 0;
}

// A function name standing alone ("sqrt", "SIN |") applies to the accumulator: the command
// becomes name(Z) in the scratch buffer.
static const char* expand_function_shorthand(const char* text) {
    if (function_code(text) == 0) return text;
    int name_length = token_length(text);
    if (skip_blanks(text + name_length, "|;") != nullptr) return text;
    std::snprintf(session.scratch, SCRATCH_LINE_BYTES, "%.*s(Z)", name_length, text);
    pass_accumulator_to_slot0();
    return session.scratch;
}

// The memory number of "x =" or "x equal" at the start of text, with *expression moved past
// the "=" or "equal"; -1 when there is no target.
static int assignment_target(const char* text, const char** expression) {
    text = skip_spaces(text);
    if (!is_ascii_letter(text[0])) return -1;
    const char* after = skip_spaces(text + 1);
    if (*after == '=') {
        *expression = after + 1;
    } else if (name_match(after, "equal")) {
        *expression = after + 5;
    } else {
        return -1;
    }
    return memory_letter_number(text[0]);
}

static Status store_into_memory(int target) {
    int length = mp_length(session.acc);
    if (length > EXPR_WORD_LIMIT || length > session.memory_size) return ST_OVERFLOW;
    if (target >= session.memory_count) return ST_BAD_MEMORY;
    mp_copy(memory_slot(target), session.acc);
    return ST_OK;
}

Status expression_command(const char* text) {
    text = expand_function_shorthand(text);
    const char* expression = text;
    int target = assignment_target(text, &expression);

    ExprStatus compiled = compile_expression(expression);
    if (compiled == EXPR_LITERAL_RANGE) return ST_DATA_ERROR; // a well-formed number too large
    if (compiled != EXPR_OK)
        return text[0] != '\0' ? ST_COMMAND_ERROR : ST_OK; // an empty command is no error
    if (expr_evaluate_for_cut(session.acc, expr_code, expr_literals, session.name_table,
                              work_exponent(), EXPR_WORD_LIMIT) != EXPR_OK)
        return ST_DATA_ERROR;
    if (mp_exponent(session.acc) == work_exponent())
        mp_mul_small(session.acc, 1, EXP_GIVEN, ROUND_DOWN, kept_exponent());
    if (session.single_command == '1') disp_command("", screen_text(TEXT_VALUE_LABEL));
    return target >= 0 ? store_into_memory(target) : ST_OK;
}
