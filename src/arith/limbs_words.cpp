// Between the stored 16-bit words (most significant first) and limbs (least significant first).
#include "arith/limbs.h"

int limbs_from_words(Limb* out, const Word* w, int n)
{
    int full = n / 4, top = n % 4;
    for (int i = 0; i < full; i++) out[i] = limb_of_words(w + n - 4 * (i + 1));
    if (top == 0) return full;
    Limb v = 0;
    for (int k = 0; k < top; k++) v = v << 16 | w[k];
    out[full] = v;
    return full + 1;
}

void limbs_to_words(Word* w, int n, const Limb* in, int nl)
{
    int full = n / 4, top = n % 4;
    for (int i = 0; i < full; i++) words_of_limb(w + n - 4 * (i + 1), i < nl ? in[i] : 0);
    Limb v = full < nl ? in[full] : 0;
    for (int k = top - 1; k >= 0; k--, v >>= 16) w[k] = Word(v);
}
