// Between the stored 16-bit words (most significant first) and limbs (least significant first).
// Reversing the order of eight words turns them into two limbs in place: three shuffles where
// the processor has SSE2, a limb at a time elsewhere and for what is left.
#include "arith/limbs.h"

#if defined(__SSE2__)
#include <emmintrin.h>

static inline __m128i reversed(__m128i v) {
    v = _mm_shuffle_epi32(v, 0x4E); // the halves swapped
    v = _mm_shufflelo_epi16(v, 0x1B);
    return _mm_shufflehi_epi16(v, 0x1B);
}
#endif

int limbs_from_words(Limb* out, const Word* w, int n) {
    int full = n / 4, top = n % 4, i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= full; i += 2) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + n - 4 * (i + 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), reversed(v));
    }
#endif
    for (; i < full; i++)
        out[i] = limb_of_words(w + n - 4 * (i + 1));
    if (top == 0) return full;
    Limb v = 0;
    for (int k = 0; k < top; k++)
        v = v << 16 | w[k];
    out[full] = v;
    return full + 1;
}

void limbs_to_words(Word* w, int n, const Limb* in, int nl) {
    int full = n / 4, top = n % 4, i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= full && i + 2 <= nl; i += 2) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + n - 4 * (i + 2)), reversed(v));
    }
#endif
    for (; i < full; i++)
        words_of_limb(w + n - 4 * (i + 1), i < nl ? in[i] : 0);
    Limb v = full < nl ? in[full] : 0;
    for (int k = top - 1; k >= 0; k--, v >>= 16)
        w[k] = Word(v);
}
