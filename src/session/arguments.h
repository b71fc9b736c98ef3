// Readers of the arguments typed after a command name: bounded decimal numbers and the memories
// named by number, letter or range (blanks are skipped by skip_spaces, platform/console.h).
#pragma once

constexpr int MEMORY_NUMBER_BOUND = 3200; // digits are read while the value is below it

struct MemoryRange {
    int first;
    int last;
};

inline bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}
int memory_letter_number(char c); // place in the memory name list, -1 for no letter
// Reads decimal digits at *pos while the value so far is below bound; *pos moves past them.
// digits (may be nullptr) receives how many digits were read.
int read_decimal(const char** pos, int bound, int* digits = nullptr);
// Two letters or two numbers as typed (unclamped); letters tells which. false when neither.
bool read_memory_range(const char* arg, MemoryRange* range, bool* letters);
bool clamp_memory_range(MemoryRange* range); // to 1..count-1; false when then empty
bool read_clamped_range(const char* arg, MemoryRange* range);
