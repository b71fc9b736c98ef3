// The calculator's storage plan: where in the storage block the library's work area and
// power cache, the stored constants and the functions' scratch numbers lie, and how an
// address in the block is shown (the memory-address listing, the length guard's dump).
#pragma once

#include "arith/renop.h"

// Words of the work area: enough for the longest number a memory can hold (515 words).
constexpr int WORK_AREA_WORDS = 516;
constexpr unsigned STORAGE_BLOCK_BYTES = 65536;

// The library's own areas in the block; the constants and scratch numbers are funcs_areas.
struct LibraryAreas {
    Word* base; // start of the storage block
    Word* work_area;
    Word* power_cache; // only when w >= 256
};
extern LibraryAreas library_areas;

// Lays out pai, log2, sqrt21, tan16, the work area, the power cache (w >= 256) and cwrk ..
// cwrk6 from base for word length w (10..1820), initialises the library, gives it the
// console and Ctrl-C, and returns the first word after the areas, or nullptr when w is out
// of range.
Word* mp_setup(Word* base, int w);
// An address in the storage block as a segment and an offset, linear = segment * 16 + offset,
// linear being the byte offset from the block's start; both 0 for an address outside the
// block's 64 KB.
unsigned mp_address_segment(const void* p);
unsigned mp_address_offset(const void* p);
