// Moving a mantissa between exponents: multiplying or dividing it by 10^(8k).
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

// The caller provides room for the longer result. The mantissa is written only after the scaling
// succeeded, so a failure leaves it as it was.
int mp_scale_up(Word* mantissa, int length, int k) {
    LimbValue& a = mp_library.scratch.rescaled;
    limb_value_from_words(&a, mantissa, length);
    if (!limbs_scale_up(&a, k)) return power_failure(k);
    int words = limb_value_words(&a);
    limb_value_to_words(&a, mantissa, words);
    return words;
}

int mp_scale_down(Word* mantissa, int length, int k, int round_mode) {
    LimbValue& a = mp_library.scratch.rescaled;
    limb_value_from_words(&a, mantissa, length);
    if (!limbs_scale_down(&a, k, round_mode)) return power_failure(k);
    int words = quotient_words(length, power_word_length(k), &a);
    limb_value_to_words(&a, mantissa, words);
    return words;
}
