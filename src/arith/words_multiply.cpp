// Multiplying one mantissa by another, through the limb kernels.
#include <cassert>

#include "arith/limbs.h"
#include "arith/words.h"

int words_multiply(Word* a, int n, const Word* b, int m) {
    if (n <= 0 || m <= 0) return -MP_BAD_ARGUMENT;
    assert(n <= WORDS_MAX && m <= WORDS_MAX);
    Limb la[LIMBS_MAX], lb[LIMBS_MAX], product[2 * LIMBS_MAX];
    // Both operands are copied into local limbs before A is written, so B may overlap A or be A
    // itself.
    int na = limbs_from_words(la, a, n);
    int nb = limbs_from_words(lb, b, m);
    na = limbs_trim(la, na);
    nb = limbs_trim(lb, nb);
    limbs_multiply(product, la, na, lb, nb);
    int length = limbs_word_length(product, na + nb);
    // Two one-word operands can fill two words, 0xFFFF * 0xFFFF = 0xFFFE0001, hence the room after
    // A.
    limbs_to_words(a, length, product, na + nb);
    return length;
}
