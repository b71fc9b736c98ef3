// Text helpers of the compiler, shared with the command interpreter.
#include "expr/expr.h"
#include "expr/operations.h"
#include "platform/console.h"

// Small scanners over NUL-terminated text that measure a word or numeral, find letters in lists
// and look up function names. They leave the text unchanged. function_code relies on token_length
// and name_match, so that only a whole word of a possible length is looked up.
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
    // A letter here means a longer word: "sinh" does not match "sin", but "sin(" and "sin2" do.
    return is_ascii_letter(pos[i]) ? 0 : 1;
}

const char* skip_blanks(const char* pos, const char* stops) {
    pos = skip_spaces(pos);
    if (*pos == '\0' || (stops != nullptr && char_position(stops, *pos) != 0)) return nullptr;
    return pos;
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int token_length(const char* pos) {
    int n = 0;
    // A sign belongs to the numeral only in first place, so "-1.5+2" gives 4 and a lone "-" gives
    // 1.
    if (pos[0] == '+' || pos[0] == '-' || is_digit(pos[0])) {
        n = 1;
        while (is_digit(pos[n]) || pos[n] == '.')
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
        // Other characters take no number: in "a,b" the letter b is 2.
        if (!is_ascii_letter(*list)) continue;
        ++index;
        if (*list == c) return index;
    }
    return 0;
}

constexpr int constexpr_length(const char* text) {
    int n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

const char* expr_function_name(int i) {
    for (int r = 0; r < OPERATION_ROWS; ++r) {
        if (OPERATIONS[r].kind != FUNCTION) continue;
        if (i-- == 0) return OPERATIONS[r].lower;
    }
    return nullptr;
}

int function_code(const char* pos) {
    const int letters = is_ascii_letter(pos[0]) ? token_length(pos) : 0;
    if (letters < SHORTEST_FUNCTION_NAME || letters > LONGEST_FUNCTION_NAME) return 0;
    for (int i = 0; i < OPERATION_ROWS; ++i) {
        const Operation& op = OPERATIONS[i];
        if (op.kind != FUNCTION) continue;
        // Only all-lower or all-upper spellings match; "Sin" gives 0.
        if (name_match(pos, op.lower) || name_match(pos, op.upper)) return op.code;
    }
    return 0;
}
