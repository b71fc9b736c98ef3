// The memory table: the memory region of the session cut into slots of the memory size.
#pragma once

constexpr int MEMORY_SIZE_MIN = 10;
constexpr int MEMORY_SIZE_MAX = 515;
bool layout_memory_table(int size, int count); // false: nothing changed
int memory_count_for_size(int size);
bool memory_is_set(int k);
