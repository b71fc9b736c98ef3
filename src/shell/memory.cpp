// The memory table: the memory region divided into equal slots, slot 0 the hidden "Z", and
// the readers of memory numbers, letters and ranges in command arguments.
#include <cstring>

#include "expr/expr.h"
#include "shell/commands.h"

constexpr int MEMORY_COUNT_MAX = 1000;
constexpr int MEMORY_COUNT_MIN = 51; // the lettered memories need slots 0..50 at least

// Where the name table points for letters beyond a table of fewer than 52 slots: an unset
// place of the largest memory size, so that nothing reads or writes past the region.
static Word beyond_table[MEMORY_SIZE_MAX];

int memory_count_for_size(int size)
{
    if (size <= 0) return 0;
    int count = MEMORY_REGION_WORDS / size;
    return count < MEMORY_COUNT_MAX ? count : MEMORY_COUNT_MAX;
}

int layout_memory_table(int size, int count)
{
    if (count > MEMORY_COUNT_MAX || count < MEMORY_COUNT_MIN) return 9;
    if (size > MEMORY_SIZE_MAX || size < MEMORY_SIZE_MIN) return 9;
    if (size * count > MEMORY_REGION_WORDS) return 9;
    session.memory_size = size;
    session.memory_count = count;
    for (int k = 0; k < count; ++k) {
        memory_slot(k)[0] = 0;
        if (k < MEMORY_NAMES_COUNT) session.name_table[k] = memory_slot(k);
    }
    beyond_table[0] = 0;
    for (int k = count; k < MEMORY_NAMES_COUNT; ++k) session.name_table[k] = beyond_table;
    return 0;
}

bool memory_is_set(int k) { return memory_slot(k)[0] != 0; }

const char* skip_spaces(const char* p)
{
    while (*p == ' ') ++p;
    return p;
}

int memory_letter_number(char c)
{
    if (!is_ascii_letter(c)) return -1;
    return static_cast<int>(std::strchr(MEMORY_NAME_LIST, c) - MEMORY_NAME_LIST);
}

int read_decimal(const char** pos, int bound, int* digits)
{
    const char* p = *pos;
    int value = 0;
    while (is_decimal_digit(*p) && value < bound) value = value * 10 + (*p++ - '0');
    if (digits) *digits = static_cast<int>(p - *pos);
    *pos = p;
    return value;
}

static void read_letter_range(const char* p, MemoryRange* range)
{
    range->first = memory_letter_number(*p);
    p = skip_spaces(p + 1);
    int second = memory_letter_number(*p);
    range->last = second >= range->first ? second : range->first;
}

static void read_number_range(const char* p, MemoryRange* range)
{
    range->first = read_decimal(&p, MEMORY_NUMBER_BOUND);
    while (*p == ' ' || *p == ',') ++p;
    int second = read_decimal(&p, MEMORY_NUMBER_BOUND);
    range->last = second != 0 ? second : range->first;
}

int read_memory_range(const char* arg, MemoryRange* range, bool* letters)
{
    const char* p = skip_spaces(arg);
    *letters = is_ascii_letter(*p);
    if (*letters) {
        read_letter_range(p, range);
        return 0;
    }
    if (!is_decimal_digit(*p)) return 9;
    read_number_range(p, range);
    return 0;
}

int clamp_memory_range(MemoryRange* range)
{
    if (range->first < 1) range->first = 1;
    if (range->last >= session.memory_count) range->last = session.memory_count - 1;
    return range->last < range->first ? 9 : 0;
}

int read_clamped_range(const char* arg, MemoryRange* range)
{
    bool letters;
    if (read_memory_range(arg, range, &letters) != 0) return 9;
    return clamp_memory_range(range);
}
