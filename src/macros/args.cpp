/*
 * Parses an unsigned decimal prefix, advancing the caller's pointer.
 */
#include "macros/args.h"

int read_bounded_number(const char** p, int bound, int* digits) {
    int value = 0;
    int count = 0;
    // With bound 999, "9985" passes 998 and yields 9985.
    while (value < bound && is_digit(**p)) {
        value = value * 10 + (**p - '0');
        ++*p;
        ++count;
    }
    if (digits) *digits = count;
    return value;
}
