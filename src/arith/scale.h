// Rescaling on limbs: the quadratic core of every product and quotient that changes exponent.
// 10^(8k) = 5^(8k) * 2^(8k), so a rescaling is a shift by 8k bits and a multiplication or
// division by the odd part alone (arith/odd_powers.h). Any k up to 32767 units is served as
// far as the value fits the limb storage.
#pragma once

#include "arith/limbs.h"

// A mantissa held as limbs for the length of one operation.
constexpr int LIMB_VALUE_LIMBS = 2 * LIMBS_MAX + 2;
// The count comes first, on the page of the low limbs: a short value touches one page.
struct LimbValue {
    int n; // limbs in use, at least 1
    Limb v[LIMB_VALUE_LIMBS];
};

void limb_value_from_words(LimbValue* a, const Word* w, int n);
// Words of the value, at least 1.
int limb_value_words(const LimbValue* a);
// The value into exactly n words at w (n >= its word length).
void limb_value_to_words(const LimbValue* a, Word* w, int n);
// dst = src, the limbs in use only.
void limb_value_copy(LimbValue* dst, const LimbValue* src);
// a = a + 1.
void limb_value_add_one(LimbValue* a);
// a = a * b (b may be a itself).
void limb_value_multiply(LimbValue* a, const LimbValue* b);

// a = a * 10^(8k); false (a unchanged) when the product would not fit a LimbValue.
bool limbs_scale_up(LimbValue* a, int k);
// a = a / 10^(8k) rounded by the mode; false (a unchanged) only for a value longer than
// LIMBS_MAX limbs after the shift, or one of 10^(8 * ODD_POWER_UNITS_MAX) or more.
bool limbs_scale_down(LimbValue* a, int k, int round_mode);
// Whether every mantissa of at most `words` words can be rescaled by k units (1..32767) that
// way: the test made before an operation changes anything.
bool rescale_reachable(int k, bool upward, int words);

// Word length of a quotient of an n-word dividend by an m-word divisor as the word kernel
// leaves it (its first word dropped when zero), grown by a word when rounding carried.
int quotient_words(int n, int m, const LimbValue* q);
// The same for a quotient of `words` words without leading zeros.
int kept_quotient_words(int n, int m, int words);
// Words of 10^(8k), the divisor of a downward rescaling, 0 <= k <= 32767.
int power_word_length(int k);
