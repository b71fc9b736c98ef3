// Numbers in the work area to decimal text, built backwards from the end of the buffer.
#include <cstdint>

#include "arith/library.h"
#include "arith/limbs.h"

static const Limb GROUP = 100000000;

// The work area's number as eight-digit groups (in the library's scratch).
struct WorkNumber {
    int exp;
    int negative;
    std::uint32_t* groups; // least significant first
    int count;             // at least 1
};

static const Limb TWO_GROUPS = GROUP * GROUP;

// v = v / 10^16 in place: two groups per pass over the limbs, by the divisor made ready once
// for all the passes. Returns the remainder.
static Limb divide_by_two_groups(Limb* v, int* nl, const LimbDivisor* two_groups) {
    Limb* q = mp_library.scratch.text_quotient;
    Limb r;
    limbs_divide_prepared(q, &r, v, *nl, two_groups);
    *nl = limbs_trim(q, *nl);
    for (int i = 0; i < *nl; i++)
        v[i] = q[i];
    return r;
}

// The work area holds a number: mp_load_work of an unset place (length 0) or of one too
// long for the area leaves only its header words behind.
static bool work_number_valid() {
    const Word* w = mp_library.work_area;
    int length = w[2] & 0x7FFF;
    return length >= 1 && length <= w[0] - 3;
}

// Reads the work area into decimal groups and divides its mantissa down to zero.
static void take_work_number(WorkNumber* n) {
    Word* w = mp_library.work_area;
    n->groups = mp_library.scratch.text_groups;
    n->exp = std::int16_t(w[1]);
    n->negative = w[2] >> 15;
    int length = w[2] & 0x7FFF;
    Limb v[LIMBS_MAX];
    int nl = limbs_from_words(v, w + 3, length);
    for (int i = 0; i < length; i++)
        w[3 + i] = 0;
    Limb normalised;
    LimbDivisor two_groups;
    limbs_prepare_divisor(&two_groups, &normalised, &TWO_GROUPS, 1);
    n->count = 0;
    do {
        Limb r = divide_by_two_groups(v, &nl, &two_groups);
        n->groups[n->count++] = std::uint32_t(r % GROUP);
        n->groups[n->count++] = std::uint32_t(r / GROUP);
    } while (nl > 1 || v[0] != 0);
    while (n->count > 1 && n->groups[n->count - 1] == 0)
        n->count--; // the groups it has
}

struct BackWriter {
    char* buf;
    int pos; // next character goes before it
    bool overflow;
};

static void put_char(BackWriter* b, char c) {
    if (b->pos == 0) {
        b->overflow = true;
        return;
    }
    b->buf[--b->pos] = c;
}

static void put_group(BackWriter* b, std::uint32_t g) {
    for (int i = 0; i < 8; i++, g /= 10)
        put_char(b, char('0' + g % 10));
}

int mp_work_to_text(char* buf, int size) {
    if (!work_number_valid()) return MP_TEXT_REFUSED;
    WorkNumber n;
    take_work_number(&n);
    BackWriter b = {buf, size, false};
    buf[size] = '\0';
    int e = n.exp;
    for (; e > 0 && !b.overflow; e--)
        put_group(&b, 0);
    for (int i = 0; i < n.count; i++) {
        put_group(&b, n.groups[i]);
        if (++e == 0) put_char(&b, '.');
    }
    if (e == 0) {
        put_char(&b, '0');
    } else if (e < 0) {
        for (; e < 0 && !b.overflow; e++)
            put_group(&b, 0);
        put_char(&b, '.');
        put_char(&b, '0');
    } else {
        // the integer part starts with a nonzero digit or is the single digit 0
        while (!b.overflow && buf[b.pos] == '0' && buf[b.pos + 1] != '\0')
            b.pos++;
    }
    put_char(&b, n.negative ? '-' : '+');
    return b.overflow ? MP_TEXT_REFUSED : b.pos;
}

static int group_digits(std::uint32_t g) {
    int d = 1;
    while (g >= 10) {
        g /= 10;
        d++;
    }
    return d;
}

// The decimal digits of the groups without leading zeros ("0" for zero); their count.
static int digits_of(const WorkNumber* n, int first, char* out) {
    int top = n->count - 1;
    while (top > first && n->groups[top] == 0)
        top--;
    int d = group_digits(n->groups[top]);
    int len = 0;
    for (int i = d - 1; i >= 0; i--) {
        std::uint32_t g = n->groups[top];
        for (int k = 0; k < i; k++)
            g /= 10;
        out[len++] = char('0' + g % 10);
    }
    for (int gi = top - 1; gi >= first; gi--) {
        std::uint32_t g = n->groups[gi];
        for (int k = 7; k >= 0; k--, g /= 10)
            out[len + k] = char('0' + g % 10);
        len += 8;
    }
    return len;
}

static int write_exponent(char* p, long value) {
    char digits[12];
    int n = 0;
    *p++ = value < 0 ? '-' : '+';
    unsigned long v = value < 0 ? -value : value;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = 0; i < n; i++)
        p[i] = digits[n - 1 - i];
    p[n] = '\0';
    return n + 1;
}

// The length of the digit field: no digit below the number's unit 10^(8e) is shown, so a
// number of d digits shows at most d. A zero, written 0.00... x 10^0, shows its zeros down to
// the unit, and always one.
static int shown_digits(int d, bool zero, int e, int digits) {
    long down_to_unit = zero ? -8L * e : d;
    if (down_to_unit < 1) down_to_unit = 1;
    return down_to_unit < digits ? int(down_to_unit) : digits;
}

int mp_work_to_sci_text(char* buf, int size, int digits) {
    if (digits < 1 || digits > 480 || !work_number_valid()) return MP_TEXT_REFUSED;
    WorkNumber n;
    take_work_number(&n);
    // Whole groups are dropped, without rounding, until at most 8G digits are left.
    int g_max = (digits - 1) / 8 + 2;
    int top = n.count - 1;
    while (top > 0 && n.groups[top] == 0)
        top--;
    int first = 0, e = n.exp;
    while (8 * (top - first) + group_digits(n.groups[top]) > 8 * g_max) {
        first++;
        e++;
    }
    char* all = mp_library.scratch.text_digits;
    int d = digits_of(&n, first, all);
    bool zero = d == 1 && all[0] == '0';
    int shown = shown_digits(d, zero, e, digits);
    int p_end = size - 9; // the digits end here, the exponent part starts here
    int field = d < digits ? p_end - shown : p_end - d;
    if (field < 2) return MP_TEXT_REFUSED;
    for (int i = 0; i < shown; i++)
        buf[field + i] = i < d ? all[i] : '0';
    buf[field - 1] = '.';
    buf[field - 2] = n.negative ? '-' : '+';
    char* tail = buf + field + shown;
    *tail++ = 'e';
    write_exponent(tail, zero ? 0 : 8L * e + d);
    return field - 2;
}
