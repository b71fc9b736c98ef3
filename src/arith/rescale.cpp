// Moving a mantissa between exponents: multiplying or dividing it by 10^(8k).
#include "arith/library.h"
#include "arith/words.h"

// Failure codes in place of a length.
static constexpr int SCALE_NO_POWER = -7;
static constexpr int SCALE_TOO_FAR = -1;

static int power_failure(int status)
{
    return status == -MP_BAD_ARGUMENT ? SCALE_TOO_FAR : SCALE_NO_POWER;
}

int mp_scale_up(Word* mantissa, int length, int k)
{
    const Word* p;
    int plen = mp_power(k, &p);
    if (plen < 0) return power_failure(plen);
    return words_multiply(mantissa, length, p, plen);
}

int mp_round_up_quotient(Word* q, int length)
{
    return length + words_add_small(q, length, 1);
}

static bool any_nonzero(const Word* w, int n)
{
    for (int i = 0; i < n; i++) {
        if (w[i]) return true;
    }
    return false;
}

bool mp_doubled_reaches(Word* remainder, int rlen, const Word* divisor, int dlen)
{
    int out = words_shift_left_bit(remainder, rlen);
    if (!out) return words_compare(remainder, rlen, divisor, dlen) >= 0;
    // A bit left the remainder: it decides alone only when the remainder is as long as the
    // divisor (a remainder shorter than its divisor can double past its own words).
    if (rlen >= dlen) return true;
    Word doubled[WORDS_MAX + 1];
    doubled[0] = 1;
    words_copy(remainder, doubled + 1, rlen);
    return words_compare(doubled, rlen + 1, divisor, dlen) >= 0;
}

bool mp_rounds_up(Word* remainder, int rlen, const Word* divisor, int dlen, int round_mode)
{
    if (round_mode == ROUND_UP) return any_nonzero(remainder, rlen);
    if (round_mode == ROUND_HALF_UP) return mp_doubled_reaches(remainder, rlen, divisor, dlen);
    return false;
}

int mp_scale_down(Word* mantissa, int length, int k, int round_mode)
{
    const Word* p;
    int plen = mp_power(k, &p);
    if (plen < 0) return power_failure(plen);
    int rlen;
    int qlen = words_divide(mantissa, length, p, plen, &rlen);
    if (mp_rounds_up(mantissa + qlen, rlen, p, plen, round_mode))
        qlen = mp_round_up_quotient(mantissa, qlen);
    return qlen;
}
