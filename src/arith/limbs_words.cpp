// Between the stored 16-bit words (most significant first) and limbs (least significant first).
#include "arith/limbs.h"

int limbs_from_words(Limb* out, const Word* w, int n)
{
    int full = n / 4, nl = (n + 3) / 4;
    const Word* p = w + n; // one past the least significant word
    for (int i = 0; i < full; i++, p -= 4) out[i] = limb_of_words(p - 4);
    if (full < nl) {
        Limb v = 0;
        for (int k = 0; p - 1 - k >= w; k++) v |= Limb(p[-1 - k]) << (16 * k);
        out[full] = v;
    }
    return nl;
}

void limbs_to_words(Word* w, int n, const Limb* in, int nl)
{
    int full = n / 4, filled = full < nl ? full : nl;
    Word* p = w + n;
    for (int i = 0; i < filled; i++, p -= 4) words_of_limb(p - 4, in[i]);
    for (int i = filled; i < full; i++, p -= 4) words_of_limb(p - 4, 0);
    Limb v = full < nl ? in[full] : 0;
    for (int k = 0; p - 1 - k >= w; k++) p[-1 - k] = Word(v >> (16 * k));
}
