// The evaluator laid out as the calculator lays it out, without a session.
#include "evaluator.h"

#include <cstring>

#include "session/session.h"
#include "session/storage_plan.h"

namespace {

Word block[STORAGE_WORDS];
unsigned char byte_stack[EXPR_BYTE_STACK];
MpNumber* acc;
MpNumber* names[MEMORY_NAMES_COUNT];
unsigned char code[EXPR_CODE_BYTES];
Word literals[EXPR_LITERAL_BYTES / 2];
constexpr int STORED_MEMORIES = 4;
Word memories[STORED_MEMORIES][2 * EXPR_WORD_LIMIT + 8];
int memories_used = 0;

} // namespace

void evaluator_set_up() {
    Word* p = mp_setup(block, 100);
    acc = expr_setup(p, 100, 800, byte_stack, 128);
    mp_set_limit(200);
}

ExprStatus evaluator_compile(const char* text) {
    return expr_compile(code, literals, nullptr, text, MEMORY_NAME_LIST);
}

ExprStatus evaluator_evaluate(int work) {
    return expr_evaluate_for_cut(acc, code, literals, names, work, EXPR_WORD_LIMIT);
}

// Only a result still held at the working exponent -P - 1 is cut: multiplying by 1 with the target
// exponent given drops the last base 10^8 group toward zero. At P = 2 an exponent of -3 becomes
// -2; a result at another exponent stays as it is.
void evaluator_cut(int P) {
    if (mp_exponent(acc) == -P - 1) mp_mul_small(acc, 1, EXP_GIVEN, ROUND_DOWN, -P);
}

MpNumber* evaluator_result() {
    return acc;
}

ExprStatus evaluator_store(char name, const char* text, int P) {
    const char* at = std::strchr(MEMORY_NAME_LIST, name);
    if (at == nullptr || name == '\0') return EXPR_NO_VALUE;
    MpNumber*& memory = names[at - MEMORY_NAME_LIST];
    if (memory == nullptr) {
        if (memories_used == STORED_MEMORIES) return EXPR_NO_ROOM;
        memory = memories[memories_used++];
    }
    ExprStatus status = evaluator_compile(text);
    if (status == EXPR_OK) status = evaluator_evaluate(-P - 1);
    if (status != EXPR_OK) return status;
    evaluator_cut(P);
    mp_copy(memory, acc);
    return EXPR_OK;
}
