// Dividing one mantissa by another, quotient and remainder, through the limb kernels.
#include <cassert>

#include "arith/limbs.h"
#include "arith/words.h"

// Word j (counted from the least significant end) of a limb value.
static Word limb_word(const Limb* v, int nl, int j) {
    return j / 4 < nl ? Word(v[j / 4] >> (16 * (j % 4))) : 0;
}

int words_divide(Word* a, int n, const Word* b, int m, int* rem_len) {
    if (n <= 0 || m <= 0) return -MP_BAD_ARGUMENT;
    if (b[0] == 0) return -MP_ZERO_DIVISOR;
    assert(n <= WORDS_MAX && m <= WORDS_MAX);
    if (n < m) { // nothing to divide: quotient 0, remainder A
        words_move_up(a, n, 1);
        a[0] = 0;
        *rem_len = n;
        return 1;
    }
    Limb la[LIMBS_MAX], lb[LIMBS_MAX], q[LIMBS_MAX], r[LIMBS_MAX];
    int na = limbs_from_words(la, a, n);
    int nb = limbs_from_words(lb, b, m); // b[0] != 0, so its top limb is nonzero
    int nq = na - nb + 1;
    limbs_divide(q, r, la, na, lb, nb);

    // The quotient has n - m + 1 word places; its first is dropped when it is zero.
    int q_len = n - m + 1;
    if (q_len > 1 && limb_word(q, nq, q_len - 1) == 0) q_len--;
    limbs_to_words(a, q_len, q, nq);
    limbs_to_words(a + q_len, m, r, nb);
    *rem_len = m;
    return q_len;
}
