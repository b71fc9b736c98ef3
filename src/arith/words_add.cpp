// Adding and subtracting mantissas four words at a time as one limb, then two, then one.
#include <cstdint>

#include "arith/limbs.h"
#include "arith/words.h"

// Grows A by one word after a carry out of its first word: A moves one word on, 1 in front.
static void grow_by_carry(Word* a, int n) {
    words_move_up(a, n, 1);
    a[0] = 1;
}

// Two words of A and B at a time from the last, as one 32-bit value.
static inline std::uint32_t pair_at(const Word* p, int i) {
    return std::uint32_t(p[i - 1]) << 16 | p[i];
}
static inline void set_pair(Word* p, int i, std::uint64_t v) {
    p[i] = Word(v);
    p[i - 1] = Word(v >> 16);
}

int words_add(Word* a, int n, const Word* b, int m) {
    if (n <= 0 || m <= 0 || m > n) return -MP_BAD_ARGUMENT;
    std::uint64_t carry = 0;
    int i = n - 1, j = m - 1;
    for (; j >= 3; j -= 4, i -= 4) {
        Limb x = limb_of_words(a + i - 3), sum = x + limb_of_words(b + j - 3);
        Limb with_carry = sum + carry;
        carry = (sum < x) | (with_carry < sum);
        words_of_limb(a + i - 3, with_carry);
    }
    for (; j >= 1; j -= 2, i -= 2) {
        std::uint64_t t = std::uint64_t(pair_at(a, i)) + pair_at(b, j) + carry;
        set_pair(a, i, t);
        carry = t >> 32;
    }
    if (j == 0) {
        std::uint32_t t = std::uint32_t(a[i]) + b[0] + std::uint32_t(carry);
        a[i--] = Word(t);
        carry = t >> 16;
    }
    for (; carry && i >= 0; i--) {
        std::uint32_t t = std::uint32_t(a[i]) + std::uint32_t(carry);
        a[i] = Word(t);
        carry = t >> 16;
    }
    if (carry) grow_by_carry(a, n);
    return int(carry);
}

int words_sub(Word* a, int n, const Word* b, int m) {
    if (n <= 0 || m <= 0 || m > n) return -MP_BAD_ARGUMENT;
    std::uint64_t borrow = 0;
    int i = n - 1, j = m - 1;
    for (; j >= 3; j -= 4, i -= 4) {
        Limb x = limb_of_words(a + i - 3), y = limb_of_words(b + j - 3);
        Limb difference = x - y, with_borrow = difference - borrow;
        borrow = (x < y) | (difference < borrow);
        words_of_limb(a + i - 3, with_borrow);
    }
    for (; j >= 1; j -= 2, i -= 2) {
        std::uint64_t t = std::uint64_t(pair_at(a, i)) - pair_at(b, j) - borrow;
        set_pair(a, i, t);
        borrow = (t >> 32) & 1;
    }
    if (j == 0) {
        std::uint32_t t = std::uint32_t(a[i]) - b[0] - std::uint32_t(borrow);
        a[i--] = Word(t);
        borrow = (t >> 16) & 1;
    }
    for (; borrow && i >= 0; i--) {
        std::uint32_t t = std::uint32_t(a[i]) - std::uint32_t(borrow);
        a[i] = Word(t);
        borrow = (t >> 16) & 1;
    }
    return int(borrow);
}

int words_add_small(Word* a, int n, Word v) {
    return words_add(a, n, &v, 1);
}
