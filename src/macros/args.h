// Reading the numbers in the arguments of the function commands.
#pragma once

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Reads decimal digits at *p while the value so far is below bound; *p moves past them.
// digits (may be nullptr) receives how many digits were read.
int read_bounded_number(const char** p, int bound, int* digits);
