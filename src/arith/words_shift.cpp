// Shifting a mantissa by one bit.
#include "arith/words.h"

int words_shift_left_bit(Word* a, int n) {
    if (n <= 0) return -MP_BAD_ARGUMENT;
    int out = a[0] >> 15;
    // First word first, so a[i + 1] still has its old top bit to hand over.
    for (int i = 0; i < n - 1; i++)
        a[i] = Word((a[i] << 1) | (a[i + 1] >> 15));
    a[n - 1] = Word(a[n - 1] << 1);
    return out;
}

int words_shift_right_bit(Word* a, int n) {
    if (n <= 0) return -MP_BAD_ARGUMENT;
    int out = a[n - 1] & 1;
    // Last word first, so a[i - 1] gives its low bit before it is shifted: 0x0001 0x0000 becomes
    // 0x0000 0x8000.
    for (int i = n - 1; i > 0; i--)
        a[i] = Word((a[i] >> 1) | (a[i - 1] << 15));
    a[0] = Word(a[0] >> 1);
    return out;
}
