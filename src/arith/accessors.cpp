// Reading a number: its length, exponent, sign and value as an integer; setting and copying.
#include <cassert>
#include <cstring>

#include "arith/library.h"
#include "arith/words.h"

// Exponent and sign are ignored, and words above the last two are dropped: mantissa 1, 2, 3 gives
// 0x00020003.
std::uint32_t mp_to_long(const MpNumber* x) {
    MpHeader h = mp_read_header(x);
    if (h.length == 0) return 0x8000;
    const Word* m = mp_mantissa(x);
    if (h.length == 1) return m[0];
    return (std::uint32_t(m[h.length - 2]) << 16) | m[h.length - 1];
}

// Counts the units the mantissa needs as an integer, sign and exponent ignored: 99999999 gives 1,
// 100000000 gives 2.
int mp_int_units(const MpNumber* x) {
    MpHeader h = mp_read_header(x);
    if (h.length == 0) return MP_UNITS_OF_UNSET;
    const Word* m = mp_mantissa(x);
    int z = 0;
    while (z < h.length && m[z] == 0)
        z++;
    int left = h.length - z;
    if (left == 0) return 0;
    for (int k = 1; k <= 62; k++) {
        const Word* p;
        int plen = mp_power(k, &p);
        if (plen > left) return k;
        // A unit is a factor of 10^8, more than one word holds, so the next power is longer than
        // the mantissa and k + 1 needs no compare.
        if (plen == left) return words_compare(m + z, left, p, plen) < 0 ? k : k + 1;
    }
    return 63;
}

static int bit_length(Word w) {
    // The builtin is undefined for 0, hence the test.
    return w ? 32 - __builtin_clz(w) : 0;
}

std::uint32_t mp_magnitude(const MpNumber* x) {
    MpHeader h = mp_read_header(x);
    const Word* m = mp_mantissa(x);
    int z = 0;
    while (z < h.length && m[z] == 0)
        z++;
    if (z == h.length) return 0;
    std::uint32_t bits = 16 * (h.length - z - 1) + bit_length(m[z]);
    // Counted from -MP_EXP_MAX, so that negative exponents still give an unsigned count.
    std::uint32_t units = std::uint32_t(h.exp + MP_EXP_MAX);
    return bits + 26 * units + (5724 * units) / 10000;
}

MpStatus mp_set_long(MpNumber* dst, Word low, Word high, int negative) {
    if (negative != 0 && negative != 1) return MP_BAD_ARGUMENT;
    // Exponent 0 takes a one-word header, so the mantissa starts at dst[1]; it keeps two words
    // even when high is 0.
    mp_write_header(dst, 0, negative, 2);
    dst[1] = high;
    dst[2] = low;
    return MP_OK;
}

MpStatus mp_copy(MpNumber* dst, const MpNumber* src) {
    int n = mp_length(src);
    assert(dst == src || dst + n <= src || src + n <= dst); // a copy, not a move
    std::memcpy(dst, src, sizeof(Word) * n);
    return MP_OK;
}

MpStatus mp_make_unit(MpNumber* x, int e) {
    if (!mp_valid_exponent(e)) return MP_BAD_ARGUMENT;
    // The header goes first, since its size decides where the mantissa starts.
    mp_write_header(x, e, 0, 1);
    mp_mantissa(x)[0] = 1;
    return MP_OK;
}
