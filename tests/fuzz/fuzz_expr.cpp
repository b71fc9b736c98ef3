// The expression compiler and evaluator on any text, at a precision and with memories set
// from the first bytes. Errors are fine; a crash, a sanitizer report or a hang is not.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "expr/expr.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_support.h"

static constexpr int TEXT_BYTES = 256;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_enter_scratch();
    fuzz_start_session(8);
    return 0;
}

// Memory a gets a value (the name table points into the memory region).
static void set_memory(int slot, const char* text) {
    MpNumber* m = memory_slot(slot);
    mp_from_text(m, LITERAL_CAPACITY, text, static_cast<int>(std::strlen(text)));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    int precision = data[0] % 51;
    if (precision != session.precision) fuzz_start_session(precision);
    set_memory(1, "-2.5");
    set_memory(2, "123456789012345678901234567890.0987654321");
    char text[TEXT_BYTES];
    std::size_t n = size - 1 < TEXT_BYTES - 1 ? size - 1 : TEXT_BYTES - 1;
    std::memcpy(text, data + 1, n);
    text[n] = '\0';
    static unsigned char code[EXPR_CODE_BYTES];
    static Word literals[EXPR_LITERAL_BYTES / 2];
    Word arg[LITERAL_CAPACITY];
    mp_from_text(arg, LITERAL_CAPACITY, "0.75", 4);
    fuzz_watch_begin();
    try { // only a fault is looked for, so the statuses of the evaluations are dropped
        if (expr_compile(code, literals, "xyz", text, MEMORY_NAME_LIST) == 0)
            (void)expr_evaluate(session.acc, code, literals, session.name_table, arg, arg, arg,
                                work_exponent(), EXPR_WORD_LIMIT);
        if (expr_compile(code, literals, nullptr, text, MEMORY_NAME_LIST) == 0)
            (void)expr_evaluate(session.acc, code, literals, session.name_table, nullptr, nullptr,
                                nullptr, work_exponent(), EXPR_WORD_LIMIT);
    } catch (const MpLengthGuard&) {
    } catch (const MpInterrupted&) {
    }
    fuzz_watch_end();
    return 0;
}
