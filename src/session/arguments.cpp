// The readers of command arguments: bounded decimal numbers, memory numbers, letters and
// ranges.
#include "session/arguments.h"

#include <cstring>

#include "expr/expr.h"
#include "platform/console.h"
#include "session/session.h"

// Turns the text after a command name into numbers and memory ranges. The first non-blank
// character decides between the letter and the number reader, and clamping then fits the range to
// the session's memories.
int memory_letter_number(char c) {
    if (!is_ascii_letter(c)) return -1;
    return static_cast<int>(std::strchr(MEMORY_NAME_LIST, c) - MEMORY_NAME_LIST);
}

int read_decimal(const char** pos, int bound, int* digits) {
    const char* p = *pos;
    int value = 0;
    // Tested before each digit, so the result can pass bound: with 3200, 31999 is read whole, but
    // 32005 stops at 3200 with the 5 unread.
    while (is_decimal_digit(*p) && value < bound)
        value = value * 10 + (*p++ - '0');
    if (digits) *digits = static_cast<int>(p - *pos);
    *pos = p;
    return value;
}

static void read_letter_range(const char* p, MemoryRange* range) {
    range->first = memory_letter_number(*p);
    p = skip_spaces(p + 1);
    int second = memory_letter_number(*p);
    // With no second letter, second is -1 and the range is the first letter alone, as for a
    // reversed pair.
    range->last = second >= range->first ? second : range->first;
}

static void read_number_range(const char* p, MemoryRange* range) {
    range->first = read_decimal(&p, MEMORY_NUMBER_BOUND);
    while (*p == ' ' || *p == ',')
        ++p;
    int second = read_decimal(&p, MEMORY_NUMBER_BOUND);
    // A reversed pair such as 5,3 stays reversed, and clamp_memory_range refuses it.
    range->last = second != 0 ? second : range->first;
}

bool read_memory_range(const char* arg, MemoryRange* range, bool* letters) {
    const char* p = skip_spaces(arg);
    *letters = is_ascii_letter(*p);
    if (*letters) {
        read_letter_range(p, range);
        return true;
    }
    if (!is_decimal_digit(*p)) return false;
    read_number_range(p, range);
    return true;
}

// With memory_count 10, 0 to 50 becomes 1 to 9; 12 to 12 becomes 12 to 9 and fails.
bool clamp_memory_range(MemoryRange* range) {
    if (range->first < 1) range->first = 1;
    if (range->last >= session.memory_count) range->last = session.memory_count - 1;
    return range->last >= range->first;
}

bool read_clamped_range(const char* arg, MemoryRange* range) {
    bool letters;
    return read_memory_range(arg, range, &letters) && clamp_memory_range(range);
}
