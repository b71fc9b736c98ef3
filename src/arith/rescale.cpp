// Moving a mantissa between exponents: multiplying or dividing it by 10^(8k). A move by one
// unit, the common one of a line's value, works on the words themselves: 10^8 is below 2^27.
#include <cstdint>
#include <cstring>

#include "arith/library.h"
#include "arith/scale.h"

// Failure codes in place of a length.
static constexpr int SCALE_NO_POWER = -7;
static constexpr int SCALE_TOO_FAR = -1;

// Tells the two refusals apart after the fact: a distance outside 1..32767 is too far, and a valid
// distance means the power or the room was lacking.
static int power_failure(int k) {
    return k >= 32768 || k < 1 ? SCALE_TOO_FAR : SCALE_NO_POWER;
}

// Two words at a time where there are two: a pair times 10^8 or a remainder and a pair stay
// below 2^60.
int mp_unit_product(Word* out, const Word* m, int n) {
    std::uint64_t carry = 0;
    int i = n - 1;
    for (; i >= 1; i -= 2) {
        std::uint64_t t = (std::uint64_t(m[i - 1]) << 16 | m[i]) * TEN_TO_8 + carry;
        out[i + 2] = Word(t);
        out[i + 1] = Word(t >> 16);
        carry = t >> 32;
    }
    if (i == 0) {
        std::uint64_t t = m[0] * TEN_TO_8 + carry;
        out[2] = Word(t);
        carry = t >> 16;
    }
    out[1] = Word(carry);
    out[0] = Word(carry >> 16);
    int zeros = 0;
    while (zeros < n + 1 && out[zeros] == 0)
        zeros++;
    std::memmove(out, out + zeros, sizeof(Word) * (n + 2 - zeros));
    return n + 2 - zeros;
}

// The n words at m divided by 10^8 in place, rounded by the mode; the length as the division
// by limbs leaves it.
static int unit_quotient(Word* m, int n, int round_mode) {
    std::uint64_t rem = 0;
    int i = 0;
    if (n % 2) {
        rem = m[0]; // a word is below 10^8: its quotient is 0
        m[0] = 0;
        i = 1;
    }
    for (; i < n; i += 2) {
        std::uint64_t t = rem << 32 | std::uint64_t(m[i]) << 16 | m[i + 1];
        std::uint64_t q = t / TEN_TO_8;
        rem = t - q * TEN_TO_8;
        m[i] = Word(q >> 16);
        m[i + 1] = Word(q);
    }
    bool up =
        round_mode == ROUND_UP ? rem != 0 : round_mode == ROUND_HALF_UP && 2 * rem >= TEN_TO_8;
    if (up) words_add_small(m, n, 1); // no carry out: the quotient is below 65536^n / 10^8
    int zeros = 0;
    while (zeros < n - 1 && m[zeros] == 0)
        zeros++;
    int words = kept_quotient_words(n, power_word_length(1), n - zeros);
    std::memmove(m, m + n - words, sizeof(Word) * words);
    return words;
}

int mp_scale_up(Word* mantissa, int length, int k) {
    if (k == 1) {
        Word* product = mp_library.scratch.unit_product;
        int words = mp_unit_product(product, mantissa, length);
        std::memcpy(mantissa, product, sizeof(Word) * words);
        return words;
    }
    LimbValue& a = mp_library.scratch.rescaled;
    limb_value_from_words(&a, mantissa, length);
    if (!limbs_scale_up(&a, k)) return power_failure(k);
    int words = limb_value_words(&a);
    limb_value_to_words(&a, mantissa, words);
    return words;
}

int mp_scale_down(Word* mantissa, int length, int k, int round_mode) {
    if (k == 1) return unit_quotient(mantissa, length, round_mode);
    LimbValue& a = mp_library.scratch.rescaled;
    limb_value_from_words(&a, mantissa, length);
    if (!limbs_scale_down(&a, k, round_mode)) return power_failure(k);
    int words = quotient_words(length, power_word_length(k), &a);
    limb_value_to_words(&a, mantissa, words);
    return words;
}
