// Text helpers of the compiler, shared with the command interpreter.
#include "expr/expr.h"
#include "expr/operations.h"

int char_position(const char* text, char c) {
    if (c == '\0') return 0;
    for (int i = 0; text[i] != '\0'; ++i)
        if (text[i] == c) return i + 1;
    return 0;
}

int name_match(const char* pos, const char* name) {
    int i = 0;
    for (; name[i] != '\0'; ++i)
        if (pos[i] != name[i]) return 0;
    return is_ascii_letter(pos[i]) ? 0 : 1;
}

const char* skip_blanks(const char* pos, const char* stops) {
    while (*pos == ' ')
        ++pos;
    if (*pos == '\0' || (stops != nullptr && char_position(stops, *pos) != 0)) return nullptr;
    return pos;
}

int token_length(const char* pos) {
    int n = 0;
    if (char_position("+-1234567890", pos[0]) != 0) {
        n = 1;
        while (char_position("1234567890.", pos[n]) != 0)
            ++n;
        return n;
    }
    while (is_ascii_letter(pos[n]))
        ++n;
    return n;
}

int letter_ordinal(const char* list, char c) {
    if (list == nullptr || !is_ascii_letter(c)) return 0;
    int index = 0;
    for (; *list != '\0'; ++list) {
        if (!is_ascii_letter(*list)) continue;
        ++index;
        if (*list == c) return index;
    }
    return 0;
}

int function_code(const char* pos) {
    for (int i = 0; i < OPERATION_ROWS; ++i) {
        const Operation& op = OPERATIONS[i];
        if (op.kind != FUNCTION) continue;
        if (name_match(pos, op.lower) || name_match(pos, op.upper)) return op.code;
    }
    return 0;
}
