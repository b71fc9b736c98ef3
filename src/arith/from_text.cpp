// Decimal numerals (sign, digits, at most one point, no exponent) to numbers, exactly: the
// digits are read in groups of eight, each group one unit of the exponent.
#include "arith/library.h"
#include "arith/limbs.h"

struct Numeral {
    int start; // first digit or point
    int count; // digits and points
    int end;   // where the scan stopped: nothing at or after it is read
    int negative;
};

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Finds the numeral: blanks before it, then digits, one point and one sign, ended by a blank
// or the end of the text.
static bool scan_numeral(const char* text, int length, Numeral* n) {
    int i = 0;
    while (i < length && text[i] == ' ')
        i++;
    n->start = -1;
    n->count = 0;
    n->negative = 0;
    int points = 0, signs = 0;
    for (; i < length && text[i] != '\0' && text[i] != ' '; i++) {
        char c = text[i];
        if (is_digit(c) || c == '.') {
            if (c == '.' && points++) return false;
            if (n->start < 0) n->start = i;
            n->count++;
        } else if (c == '+' || c == '-') {
            if (signs++) return false;
            n->negative = c == '-';
        } else {
            return false;
        }
    }
    n->end = i;
    return n->start >= 0;
}

// A group of `width` places read as a decimal number: from the first place that is not a
// digit on, every place counts as 0.
static Limb read_group(const char* text, int pos, int width, int end) {
    Limb v = 0;
    bool stopped = false;
    for (int k = 0; k < width; k++) {
        int p = pos + k;
        char c = p < end ? text[p] : '\0';
        stopped = stopped || !is_digit(c);
        v = v * 10 + (stopped ? 0 : Limb(c - '0'));
    }
    return v;
}

static const Limb GROUP = 100000000;

static constexpr int GROUPS_MAX = 66; // 512 characters hold at most 65 groups

// value = value * scale + g.
static void append(Limb* value, int* nl, Limb scale, Limb g) {
    Limb carry = limbs_mul_add_small(value, *nl, scale, g);
    if (carry) value[(*nl)++] = carry;
}

// The groups, most significant first, as one integer: two groups per pass.
static int value_of_groups(Limb* value, const Limb* groups, int count) {
    int nl = 1, i = count % 2;
    value[0] = i ? groups[0] : 0;
    for (; i < count; i += 2)
        append(value, &nl, GROUP * GROUP, groups[i] * GROUP + groups[i + 1]);
    return nl;
}

int mp_from_text(MpNumber* dst, int capacity, const char* text, int length) {
    if (capacity < 3 || capacity > 108 || length < 1 || length > 512) return -MP_BAD_ARGUMENT;
    Numeral n;
    if (!scan_numeral(text, length, &n)) return -MP_NOT_NUMBER;

    int point = -1;
    for (int i = n.start; i < n.start + n.count; i++) {
        if (text[i] == '.') point = i;
    }
    int int_chars = point < 0 ? n.count : point - n.start;
    int frac_chars = point < 0 ? 0 : n.count - int_chars - 1;
    int frac_groups = (frac_chars + 7) / 8;

    Limb groups[GROUPS_MAX];
    int count = 0;
    int first_width = int_chars % 8 ? int_chars % 8 : 8;
    if (int_chars == 0) groups[count++] = 0;
    for (int pos = n.start, w = first_width; pos < n.start + int_chars; pos += w, w = 8)
        groups[count++] = read_group(text, pos, w, n.end);
    for (int g = 0; g < frac_groups; g++)
        groups[count++] = read_group(text, point + 1 + 8 * g, 8, n.end);
    Limb value[40];
    int nl = value_of_groups(value, groups, count);

    int words = limbs_word_length(value, nl);
    if (words < 2) words = 2; // a mantissa of at least two words, zero included
    if (words >= capacity - 1) return -MP_TOO_LONG;
    int exp = -frac_groups; // always the short form: -64 fits its field
    dst[0] = Word(((exp & 0x7F) << 8) | (n.negative ? 0x80 : 0) | words);
    limbs_to_words(dst + 1, words, value, nl);
    return words + 1;
}
