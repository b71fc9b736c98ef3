#include <cstdint>

#include "arith/words.h"

// Grows A by one word after a carry out of its first word: A moves one word on, 1 in front.
static void grow_by_carry(Word* a, int n)
{
    words_move_up(a, n, 1);
    a[0] = 1;
}

int words_add(Word* a, int n, const Word* b, int m)
{
    if (n <= 0 || m <= 0 || m > n) return -MP_BAD_ARGUMENT;
    std::uint32_t carry = 0;
    int i = n - 1;
    for (int j = m - 1; j >= 0; j--, i--) {
        std::uint32_t t = std::uint32_t(a[i]) + b[j] + carry;
        a[i] = Word(t);
        carry = t >> 16;
    }
    for (; carry && i >= 0; i--) {
        std::uint32_t t = std::uint32_t(a[i]) + carry;
        a[i] = Word(t);
        carry = t >> 16;
    }
    if (carry) grow_by_carry(a, n);
    return int(carry);
}

int words_sub(Word* a, int n, const Word* b, int m)
{
    if (n <= 0 || m <= 0 || m > n) return -MP_BAD_ARGUMENT;
    std::uint32_t borrow = 0;
    int i = n - 1;
    for (int j = m - 1; j >= 0; j--, i--) {
        std::uint32_t t = std::uint32_t(a[i]) - b[j] - borrow;
        a[i] = Word(t);
        borrow = (t >> 16) & 1;
    }
    for (; borrow && i >= 0; i--) {
        std::uint32_t t = std::uint32_t(a[i]) - borrow;
        a[i] = Word(t);
        borrow = (t >> 16) & 1;
    }
    return int(borrow);
}

int words_add_small(Word* a, int n, Word v)
{
    return words_add(a, n, &v, 1);
}

int words_sub_small(Word* a, int n, Word v)
{
    return words_sub(a, n, &v, 1);
}
