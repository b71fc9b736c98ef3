// Word-array kernels on bare mantissas: unsigned 16-bit words in base 65536, most
// significant word first. Two arrays in one kernel are aligned at their last words. No kernel
// allocates; a kernel that may grow its result says how much room it uses past its operand.
// Kernels that report a flag return it (0 or 1), or -MP_BAD_ARGUMENT for a length out of
// range, in which case nothing is changed.
#pragma once

#include "arith/renop.h"

// A += B (1 <= m <= n). A carry out of A's first word moves A one word on and puts 1 in
// front: A is then n + 1 words long (room: one word after A). Returns the carry.
int words_add(Word* a, int n, const Word* b, int m);
// A -= B (1 <= m <= n); on a borrow out, A holds A - B + 65536^n. Returns the borrow.
int words_sub(Word* a, int n, const Word* b, int m);
// A += v, growing A by a leading 1 on a carry out (room: one word after A).
int words_add_small(Word* a, int n, Word v);
// A = 2A and A = A / 2; return the bit that left A.
int words_shift_left_bit(Word* a, int n);
int words_shift_right_bit(Word* a, int n);
// Moves c words from p to p - k (first word first) or p + k (last word first).
void words_move_down(Word* p, int c, int k);
void words_move_up(Word* p, int c, int k);
void words_copy(const Word* src, Word* dst, int n);
// Compares A and B as integers, leading zero words ignored: -1, 0, +1.
int words_compare(const Word* a, int n, const Word* b, int m);
// Drops leading zero words by moving the rest to A's start; returns the new length (an
// all-zero A keeps length 1).
int words_normalize(Word* a, int n);
// A = A * B in place (A and B may overlap). The product is normalised and starts at A's first
// word; the kernel may use the m words after A. Returns the product's length.
int words_multiply(Word* a, int n, const Word* b, int m);
// A / B in place, B's first word nonzero (else -MP_ZERO_DIVISOR). The quotient starts at A's
// first word, the remainder's m words follow it; *rem_len = m (n when n < m). When the
// quotient's first word is zero it is dropped and the result fills A's n words; otherwise the
// result takes n + 1 words (room: one word after A). Returns the quotient's length.
int words_divide(Word* a, int n, const Word* b, int m, int* rem_len);

// Longest operand the packed multiply and divide accept, in words.
constexpr int WORDS_MAX = 4096;
