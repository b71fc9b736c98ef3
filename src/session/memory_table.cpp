// The memory table: the memory region divided into equal slots, slot 0 the hidden "Z".
#include "session/memory_table.h"

#include "session/session.h"

constexpr int MEMORY_COUNT_MAX = 1000;
constexpr int MEMORY_COUNT_MIN = 51; // the lettered memories need slots 0..50 at least

// Where the name table points for letters beyond a table of fewer than 52 slots: an unset
// place of the largest memory size, so that nothing reads or writes past the region.
// 64-aligned, as the few other variables every start touches: the link sorts variables by
// alignment, so these lie together on the first pages of .bss (a page first touched costs
// about 2 us).
alignas(64) static Word beyond_table[MEMORY_SIZE_MAX];

// The first layout finds the region as the program was loaded, all zeros, and leaves it
// untouched: its pages are not mapped before a memory is used.
static bool region_laid_out = false;

int memory_count_for_size(int size) {
    if (size <= 0) return 0;
    int count = MEMORY_REGION_WORDS / size;
    return count < MEMORY_COUNT_MAX ? count : MEMORY_COUNT_MAX;
}

bool layout_memory_table(int size, int count) {
    if (count > MEMORY_COUNT_MAX || count < MEMORY_COUNT_MIN) return false;
    if (size > MEMORY_SIZE_MAX || size < MEMORY_SIZE_MIN) return false;
    if (size * count > MEMORY_REGION_WORDS) return false;
    session.memory_size = size;
    session.memory_count = count;
    for (int k = 0; k < count; ++k) {
        if (region_laid_out) memory_slot(k)[0] = 0;
        if (k < MEMORY_NAMES_COUNT) session.name_table[k] = memory_slot(k);
    }
    region_laid_out = true;
    beyond_table[0] = 0;
    for (int k = count; k < MEMORY_NAMES_COUNT; ++k)
        session.name_table[k] = beyond_table;
    return true;
}

bool memory_is_set(int k) {
    return memory_slot(k)[0] != 0;
}
