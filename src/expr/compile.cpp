// Expression text to postfix token code, with its numeric literals converted into the
// literal area.
#include <cstring>

#include "expr/expr.h"
#include "expr/tokens.h"

constexpr int MAX_LIST_LETTERS = 63;
constexpr int MEMORY_LIST_CACHE_BYTES = 128; // a longer memory list is indexed at every compile
constexpr int LITERAL_AREA_WORDS = EXPR_LITERAL_BYTES / 2;
constexpr const char* EXPRESSION_STOPS = "|;";
constexpr const char* OPERATOR_CHARS = "+-*^/()";

// The letters of a name list by their place: ordinal[c] is letter_ordinal(list, c), 0 for a
// letter not in the list. A list is valid when it has at most 63 letters, none repeated.
struct NameIndex {
    unsigned char ordinal[128];
    bool valid;
};

static void index_name_list(const char* list, NameIndex* index) {
    std::memset(index->ordinal, 0, sizeof index->ordinal);
    index->valid = true;
    int letters = 0;
    for (const char* p = list; p != nullptr && *p != '\0'; ++p) {
        if (!is_ascii_letter(*p)) continue;
        unsigned char& place = index->ordinal[static_cast<unsigned char>(*p)];
        if (++letters > MAX_LIST_LETTERS || place != 0) {
            index->valid = false;
            return;
        }
        place = static_cast<unsigned char>(letters);
    }
}

// The memory list is the same at every compile of a session: it is indexed (and checked)
// again only when its text changes.
static const NameIndex* memory_index(const char* list) {
    static char indexed_text[MEMORY_LIST_CACHE_BYTES] = "";
    static NameIndex cached = {{}, true};
    static bool cache_holds = false;
    if (list == nullptr) list = "";
    if (cache_holds && std::strcmp(list, indexed_text) == 0) return &cached;
    index_name_list(list, &cached);
    cache_holds = std::strlen(list) < sizeof indexed_text;
    if (cache_holds) std::strcpy(indexed_text, list);
    return &cached;
}

// No letter may be both an argument and a memory.
static bool lists_disjoint(const char* arg_names, const NameIndex* memories) {
    for (const char* p = arg_names; p != nullptr && *p != '\0'; ++p)
        if (is_ascii_letter(*p) && memories->ordinal[static_cast<unsigned char>(*p)] != 0)
            return false;
    return true;
}

static int letter_place(const NameIndex* index, char c) {
    auto u = static_cast<unsigned char>(c);
    return u < sizeof index->ordinal ? index->ordinal[u] : 0;
}

struct CompileState {
    unsigned char* code;
    int written; // next byte of code
    Word* literals;
    int literal_pos; // words used in the literal area
    int literal_count;
    const NameIndex* args;
    const NameIndex* memories;
};

// Leaves room for the terminator; false when the code buffer is full.
static bool put_token(CompileState& s, unsigned char token) {
    if (s.written >= EXPR_CODE_BYTES - 1) return false;
    s.code[s.written++] = token;
    return true;
}

static ExprStatus put_or_full(CompileState& s, unsigned char token) {
    return put_token(s, token) ? EXPR_OK : EXPR_CODE_FULL;
}

// A literal as typed: sign, digits and one point (mp_from_text's numeral), then perhaps an
// exponent: "e" or "E", a sign, digits. The exponent's letter is taken only where digits
// follow it directly: there a memory name e or E was always a second operand, an error.
struct Literal {
    int numeral;  // characters of the numeral
    int length;   // with the exponent
    long decimal; // the exponent's value; 0 without one
    bool out_of_range;
};

constexpr long EXPONENT_DIGITS_BOUND = 100000000; // far past any exponent a number holds
constexpr int NUMERAL_CHARS_MAX = 512;            // what mp_from_text reads
constexpr int POINT_SHIFT_CHARS = 8;              // a shift adds at most seven zeros and a point

static bool is_digit_char(char c) {
    return c >= '0' && c <= '9';
}

static Literal scan_literal(const char* pos) {
    Literal l{0, 0, 0, false};
    if (pos[0] == '+' || pos[0] == '-') l.numeral = 1;
    while (is_digit_char(pos[l.numeral]) || pos[l.numeral] == '.')
        ++l.numeral;
    l.length = l.numeral;
    if (pos[l.length] != 'e' && pos[l.length] != 'E') return l;
    int at = l.length + 1;
    bool negative = pos[at] == '-';
    if (pos[at] == '+' || pos[at] == '-') ++at;
    if (!is_digit_char(pos[at])) return l;
    for (; is_digit_char(pos[at]); ++at) {
        l.decimal = l.decimal * 10 + (pos[at] - '0');
        if (l.decimal >= EXPONENT_DIGITS_BOUND) {
            l.out_of_range = true;
            l.decimal = EXPONENT_DIGITS_BOUND;
        }
    }
    if (negative) l.decimal = -l.decimal;
    l.length = at;
    return l;
}

// The numeral with its point moved `places` (0 to 7) to the right, in out: the rest of the
// exponent is then a whole number of units. Returns the length.
static int shift_point(const char* numeral, int length, int places, char* out) {
    int point = 0;
    while (point < length && numeral[point] != '.')
        ++point;
    std::memcpy(out, numeral, static_cast<std::size_t>(point));
    int n = point;
    int from = point + 1; // the fraction's first digit
    for (int k = 0; k < places; ++k)
        out[n++] = from < length ? numeral[from++] : '0';
    out[n++] = '.';
    while (from < length)
        out[n++] = numeral[from++];
    return n;
}

// Adds units to the literal's exponent; false past what the header can hold. The long form
// takes the one word that the conversion leaves free after the number.
static bool add_units(MpNumber* literal, long units) {
    MpHeader h = mp_read_header(literal);
    long exp = h.exp + units;
    if (exp < -MP_EXP_MAX || exp > MP_EXP_MAX) return false;
    mp_write_result_header(literal, h.hdr_words, static_cast<int>(exp), h.negative, h.length);
    return true;
}

// Converts the literal at pos into the next literal place, never past the end of the
// literal area: numeral × 10^decimal exactly, as 10^(8q + r) is the point moved r places
// and q units more.
static ExprStatus compile_literal(CompileState& s, const char* pos, const Literal& l) {
    if (s.literal_count >= MAX_LITERALS) return EXPR_CODE_FULL;
    if (l.out_of_range) return EXPR_LITERAL_RANGE;
    int capacity = LITERAL_AREA_WORDS - s.literal_pos;
    if (capacity > LITERAL_CAPACITY) capacity = LITERAL_CAPACITY;
    if (capacity < 3) return EXPR_CODE_FULL;
    long units = l.decimal >= 0 ? l.decimal / 8 : -((-l.decimal + 7) / 8);
    int places = static_cast<int>(l.decimal - 8 * units);
    char shifted[NUMERAL_CHARS_MAX];
    const char* numeral = pos;
    int length = l.numeral;
    if (places > 0) {
        if (length > NUMERAL_CHARS_MAX - POINT_SHIFT_CHARS) return EXPR_NO_ROOM;
        length = shift_point(pos, length, places, shifted);
        numeral = shifted;
    }
    MpNumber* literal = s.literals + s.literal_pos;
    const int words = mp_from_text(literal, capacity, numeral, length);
    if (words == -MP_TOO_LONG) return EXPR_NO_ROOM;
    if (words < 3) return EXPR_SYNTAX; // not a numeral, or longer than any numeral
    if (mp_mul_small(literal, 1, EXP_NATURAL, ROUND_DOWN, 0) != MP_OK) return EXPR_NO_ROOM;
    if (units != 0 && !add_units(literal, units)) return EXPR_LITERAL_RANGE;
    s.literal_pos += mp_length(literal);
    ++s.literal_count;
    return put_or_full(s, static_cast<unsigned char>(TOKEN_ONE + s.literal_count));
}

// A single letter: an argument variable first, then a memory.
static ExprStatus compile_letter(CompileState& s, char c) {
    const int arg = letter_place(s.args, c);
    if (arg != 0) return put_or_full(s, TOKEN_VARIABLE + arg);
    const int memory = letter_place(s.memories, c);
    if (memory != 0) return put_or_full(s, TOKEN_CONSTANT + memory);
    return EXPR_SYNTAX; // a letter of neither list
}

// Compiles the token at pos (EXPR_OK, EXPR_SYNTAX or EXPR_CODE_FULL); sets `next` past it and
// `previous` to the character that decides whether a following sign is an operator.
static ExprStatus compile_token(CompileState& s, const char* pos, const char*& next,
                                char& previous) {
    const char c = *pos;
    const bool sign_starts_literal =
        (c == '+' || c == '-') && char_position("+-*^/( ", previous) != 0;
    if (char_position(OPERATOR_CHARS, c) != 0 && !sign_starts_literal) {
        next = pos + 1;
        previous = c;
        return put_or_full(s, static_cast<unsigned char>(char_position(OPERATOR_CHARS, c)));
    }
    previous = '\0';
    if (name_match(pos, "pai")) {
        next = pos + token_length(pos);
        return put_or_full(s, TOKEN_PAI);
    }
    if (sign_starts_literal || is_digit_char(c) || (c == '.' && is_digit_char(pos[1]))) {
        const Literal literal = scan_literal(pos);
        next = pos + literal.length;
        return compile_literal(s, pos, literal);
    }
    const int function = function_code(pos);
    if (function != 0) {
        next = pos + token_length(pos);
        if (!put_token(s, TOKEN_ONE)) return EXPR_CODE_FULL;
        return put_or_full(s, static_cast<unsigned char>(function));
    }
    if (token_length(pos) > 1) return EXPR_SYNTAX; // a name that is no function
    next = pos + 1;
    return compile_letter(s, c);
}

// Exactly one value must be left by the postfix code.
static bool leaves_one_value(const unsigned char* postfix) {
    int depth = 0;
    for (; *postfix != TOKEN_END; ++postfix)
        depth += is_operand_token(*postfix) ? 1 : -1;
    return depth == 1;
}

ExprStatus expr_compile(unsigned char* code, Word* literals, const char* arg_names,
                        const char* text, const char* memory_names) {
    NameIndex args = {{}, true};
    if (arg_names != nullptr) index_name_list(arg_names, &args);
    const NameIndex* memories = memory_index(memory_names);
    if (!args.valid || !memories->valid || !lists_disjoint(arg_names, memories))
        return EXPR_BAD_NAME_LIST;
    CompileState s{code, 1, literals, 0, 0, &args, memories};
    code[0] = TOKEN_END;
    char previous = ' ';
    for (const char* pos = skip_blanks(text, EXPRESSION_STOPS); pos != nullptr;) {
        const char* next = pos;
        const ExprStatus status = compile_token(s, pos, next, previous);
        if (status != EXPR_OK) return status;
        pos = skip_blanks(next, EXPRESSION_STOPS);
    }
    code[s.written] = TOKEN_END;
    if (char_position("+-*^/(", previous) != 0) return EXPR_SYNTAX; // ends with an operator
    if (expr_to_postfix(code + 1, code + 1, expr_areas.cfhwrk) != EXPR_OK) return EXPR_SYNTAX;
    return leaves_one_value(code + 1) ? EXPR_OK : EXPR_SYNTAX;
}
