// The library's part of the storage plan.
#include <cstdint>

#include "arith/library.h"

MpAreas mp_areas;

// Areas are cut one after another from the caller's block and zeroed; a first word of 0 makes a
// number area an unset place.
static Word* take(Word** next, int words) {
    Word* area = *next;
    for (int i = 0; i < words; i++)
        area[i] = 0;
    *next += words;
    return area;
}

// Returns the first word after the areas, or null for a w out of range, before anything is
// changed. The block at base must hold all areas taken here.
Word* mp_setup(Word* base, int w) {
    if (w < 10 || w > 1820) return nullptr;
    Word* next = base;
    mp_areas.base = base;
    mp_areas.pai = take(&next, w);
    mp_areas.log2 = take(&next, w);
    mp_areas.sqrt21 = take(&next, w);
    mp_areas.tan16 = take(&next, w);
    int work_words = w > MP_WORK_AREA_WORDS ? w : MP_WORK_AREA_WORDS;
    mp_areas.work_area = take(&next, work_words);
    mp_areas.power_cache = w >= 256 ? take(&next, w) : nullptr;
    MpNumber** scratch[] = {&mp_areas.cwrk,  &mp_areas.cwrk2, &mp_areas.cwrk3,
                            &mp_areas.cwrk4, &mp_areas.cwrk5, &mp_areas.cwrk6};
    for (MpNumber** s : scratch)
        *s = take(&next, 2 * w);
    // The status is dropped because a table built by an earlier set-up is no failure.
    mp_init();
    mp_set_work_area(mp_areas.work_area, work_words);
    if (mp_areas.power_cache)
        mp_set_power_cache(mp_areas.power_cache, w);
    else
        mp_library.cache_area = nullptr;
    return next;
}

// Compares addresses as integers, since ordering pointers into unrelated objects is not specified.
// Null and addresses outside the block give -1, which both functions below show as 0.
static long byte_offset(const void* p) {
    if (!p || !mp_areas.base) return -1;
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(mp_areas.base);
    return at >= base && at - base < MP_STORAGE_BLOCK_BYTES ? long(at - base) : -1;
}

unsigned mp_address_segment(const void* p) {
    long offset = byte_offset(p);
    // Splits the offset into units of 16 bytes and a rest: 0x1234 shows as 0123:0004.
    return offset < 0 ? 0 : unsigned(offset) >> 4;
}

unsigned mp_address_offset(const void* p) {
    long offset = byte_offset(p);
    return offset < 0 ? 0 : unsigned(offset) & 15;
}
