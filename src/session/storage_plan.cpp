// The storage plan of the calculator, laid out once at start-up.
#include "session/storage_plan.h"

#include <cstdint>
#include <cstring>

#include "funcs/funcs.h"
#include "platform/console.h"
#include "platform/terminal.h"

// Cuts the calculator's number areas one after another from the block given to mp_setup, hands the
// library its work area, power cache and console hooks, and shows addresses in the block as
// segment and offset. mp_setup records the block's start, and the address functions measure from
// it; before that call they give 0 for both parts.
LibraryAreas library_areas;

// Moves the cursor past the area without checking for room, so the caller's block must hold the
// sum of all requests.
static Word* take(Word** next, int words) {
    Word* area = *next;
    for (int i = 0; i < words; i++)
        area[i] = 0;
    *next += words;
    return area;
}

static void write_to_console(const char* text) {
    con_write_bytes(text, std::strlen(text));
    con_flush();
}

static void place_in_block(const void* p, unsigned* segment, unsigned* offset) {
    *segment = mp_address_segment(p);
    *offset = mp_address_offset(p);
}

// Half-width katakana are single characters only in Shift-JIS.
static bool katakana_shown() {
    return console_encoding() == TextEncoding::ShiftJis;
}

static const MpHost CALCULATOR_HOST = {write_to_console, place_in_block, katakana_shown,
                                       interrupt_pending};

Word* mp_setup(Word* base, int w) {
    // From w = 516 on, the areas take 18 * w words: 32760 at w = 1820, which just fits the 32768
    // words of storage.
    if (w < 10 || w > 1820) return nullptr;
    Word* next = base;
    library_areas.base = base;
    funcs_areas.pai = take(&next, w);
    funcs_areas.log2 = take(&next, w);
    funcs_areas.sqrt21 = take(&next, w);
    funcs_areas.tan16 = take(&next, w);
    int work_words = w > WORK_AREA_WORDS ? w : WORK_AREA_WORDS;
    library_areas.work_area = take(&next, work_words);
    library_areas.power_cache = w >= 256 ? take(&next, w) : nullptr;
    MpNumber** scratch[] = {&funcs_areas.cwrk,  &funcs_areas.cwrk2, &funcs_areas.cwrk3,
                            &funcs_areas.cwrk4, &funcs_areas.cwrk5, &funcs_areas.cwrk6};
    for (MpNumber** s : scratch)
        *s = take(&next, 2 * w);
    (void)mp_init(); // 1 when an earlier set-up built the table: nothing to do
    (void)mp_set_work_area(library_areas.work_area, work_words); // its capacity is >= 3
    (void)mp_set_power_cache(library_areas.power_cache, w);
    mp_set_host(CALCULATOR_HOST);
    return next;
}

// Compares addresses as integers, since p may point outside the block. Byte 1234 of the block
// becomes segment 77, offset 2.
static long byte_offset(const void* p) {
    if (!p || !library_areas.base) return -1;
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(library_areas.base);
    return at >= base && at - base < STORAGE_BLOCK_BYTES ? long(at - base) : -1;
}

unsigned mp_address_segment(const void* p) {
    long offset = byte_offset(p);
    return offset < 0 ? 0 : unsigned(offset) >> 4;
}

unsigned mp_address_offset(const void* p) {
    long offset = byte_offset(p);
    return offset < 0 ? 0 : unsigned(offset) & 15;
}
