// Moving, copying, comparing and normalising mantissas.
#include <cstring>

#include "arith/words.h"

// memmove copies as the direction of each move asks: first word first down, last first up.
void words_move_down(Word* p, int c, int k) {
    if (c > 0) std::memmove(p - k, p, sizeof(Word) * c);
}

void words_move_up(Word* p, int c, int k) {
    if (c > 0) std::memmove(p + k, p, sizeof(Word) * c);
}

void words_copy(const Word* src, Word* dst, int n) {
    for (int i = 0; i < n; i++)
        dst[i] = src[i];
}

static int leading_zero_words(const Word* a, int n) {
    int z = 0;
    while (z < n && a[z] == 0)
        z++;
    return z;
}

int words_compare(const Word* a, int n, const Word* b, int m) {
    int za = leading_zero_words(a, n), zb = leading_zero_words(b, m);
    int la = n - za, lb = m - zb;
    if (la != lb) return la > lb ? 1 : -1;
    for (int i = 0; i < la; i++) {
        if (a[za + i] != b[zb + i]) return a[za + i] > b[zb + i] ? 1 : -1;
    }
    return 0;
}

int words_normalize(Word* a, int n) {
    int z = leading_zero_words(a, n);
    if (z == n) return 1;
    if (z > 0) words_move_down(a + z, n - z, z);
    return n - z;
}
