// Powers 10^(8k): a table for k = 1..63 built once, and an optional cache for larger k.
#include "arith/library.h"
#include "arith/limbs.h"
#include "arith/odd_powers.h"
#include "arith/words.h"

// All zero until mp_init, so that its 280 KB cost the program file nothing.
MpLibrary mp_library = {};

constexpr int POWER_TABLE_LIMBS = 28; // 10^504: 1675 bits

// The table is built on its first use, on limbs in a small local value: a start-up that
// needs none of it touches none of its pages, nor the word kernels' room on the stack.
static void build_power_table() {
    MpLibrary& lib = mp_library;
    Limb power[POWER_TABLE_LIMBS] = {1};
    int n = 1, start = 0;
    for (int k = 1; k <= MP_POWER_TABLE_UNITS; k++) {
        Limb carry = limbs_mul_add_small(power, n, TEN_TO_8, 0);
        if (carry) power[n++] = carry;
        int length = limbs_word_length(power, n);
        limbs_to_words(lib.power_words + start, length, power, n);
        lib.power_start[k] = start;
        lib.power_length[k] = std::uint8_t(length);
        start += length;
    }
}

MpStatus mp_init() {
    if (mp_library.initialised) return MP_TABLE_BUILT;
    mp_library.initialised = true;
    odd_powers_init();
    return MP_OK;
}

int mp_words_for_units(int n) {
    if (n <= 0 || n > 2000) return 0;
    return (mp_power_bits(n) + 15) / 16;
}

int mp_make_power(Word* dst, int n) {
    int length = 1;
    dst[0] = 1;
    while (n > 0) {
        // Each factor has at most 63 units, so mp_power serves it from the table and never enters
        // the cache, which itself calls this function. n = 130 is built as 63 + 63 + 4; n = 0
        // leaves the mantissa 1.
        int k = n < MP_POWER_TABLE_UNITS ? n : MP_POWER_TABLE_UNITS;
        const Word* p;
        int plen = mp_power(k, &p);
        length = words_multiply(dst, length, p, plen);
        n -= k;
    }
    return length;
}

MpStatus mp_set_power_cache(Word* area, int capacity) {
    // The area's first word keeps its capacity, which cached_power reads back; the powers start at
    // the second word. Clearing the directory below forgets whatever was cached before.
    if (area) area[0] = Word(capacity);
    mp_library.cache_area = area;
    for (PowerCacheSlot& s : mp_library.cache_slots)
        s = {0, 0, 0};
    return MP_OK;
}

// Cache slots in use form a prefix of the directory, their data one block in slot order.
static int used_slots() {
    int u = 0;
    while (u < MP_CACHE_SLOTS && mp_library.cache_slots[u].index != 0)
        u++;
    return u;
}

static Word* slot_data(int slot) {
    Word* p = mp_library.cache_area + 1;
    for (int i = 0; i < slot; i++)
        p += mp_library.cache_slots[i].length;
    return p;
}

static int find_cached(int n) {
    for (int i = 0; i < used_slots(); i++) {
        if (mp_library.cache_slots[i].index == n) return i;
    }
    return -1;
}

static int use_cached(int slot, const Word** p) {
    PowerCacheSlot& s = mp_library.cache_slots[slot];
    // The count stops at its maximum, because wrapping to 0 would make the busiest power the next
    // to be evicted.
    if (s.uses < 0xFFFF) s.uses++;
    *p = slot_data(slot);
    return s.length;
}

static int used_words(int u) {
    int total = 0;
    for (int i = 0; i < u; i++)
        total += mp_library.cache_slots[i].length;
    return total;
}

// Frees the least used slot (the earliest on ties), closing the gap in data and directory.
static void evict_least_used(int u) {
    PowerCacheSlot* slots = mp_library.cache_slots;
    int victim = 0;
    for (int i = 1; i < u; i++) {
        if (slots[i].uses < slots[victim].uses) victim = i;
    }
    // The data moves before the directory, since slot_data adds up the old lengths to find the
    // gap. When the victim is the last slot, nothing lies behind it to move.
    if (victim < u - 1) {
        Word* gap = slot_data(victim);
        Word* rest = gap + slots[victim].length;
        int rest_words = used_words(u) - int(rest - (mp_library.cache_area + 1));
        words_move_down(rest, rest_words, slots[victim].length);
        for (int i = victim; i < u - 1; i++)
            slots[i] = slots[i + 1];
    }
    slots[u - 1] = {0, 0, 0};
}

// Largest cached index below n, or -1.
static int largest_cached_below(int n, int u) {
    int best = -1;
    for (int i = 0; i < u; i++) {
        int k = mp_library.cache_slots[i].index;
        if (k < n && (best < 0 || k > mp_library.cache_slots[best].index)) best = i;
    }
    return best;
}

// Lowers the counts so that the smallest becomes 1: 5, 9, 7 turn into 1, 5, 3. A new power, which
// also starts at 1, then does not compete with counts gathered long ago.
static void age_slots(int u) {
    PowerCacheSlot* slots = mp_library.cache_slots;
    std::uint16_t least = slots[0].uses;
    for (int i = 1; i < u; i++) {
        if (slots[i].uses < least) least = slots[i].uses;
    }
    for (int i = 0; i < u; i++)
        slots[i].uses = std::uint16_t(slots[i].uses - (least - 1));
}

// Returns the length, or a negated status. A miss may evict slots and slide the remaining data
// down, so a pointer obtained earlier for a cached power may no longer point at that power.
static int cached_power(int n, const Word** p) {
    if (!mp_library.cache_area) return -MP_POWER_MISSING;
    int hit = find_cached(n);
    if (hit >= 0) return use_cached(hit, p);
    int capacity = mp_library.cache_area[0];
    int u = used_slots();
    // Two words per unit is a generous bound, as 10^(8n) needs about 1.66; the surplus also covers
    // the capacity word. n = 64 asks for 128 free words and fills 107.
    while (!(u < MP_CACHE_SLOTS && (capacity - used_words(u)) / 2 >= n)) {
        if (u == 0) return -MP_POWER_MISSING;
        evict_least_used(u);
        u--;
    }
    Word* entry = slot_data(u);
    // Starting from a cached power shortens the work: with 70 units cached, 100 units is 10^(8*30)
    // times that entry.
    int below = largest_cached_below(n, u);
    int length;
    if (below < 0) {
        length = mp_make_power(entry, n);
    } else {
        length = mp_make_power(entry, n - mp_library.cache_slots[below].index);
        length =
            words_multiply(entry, length, slot_data(below), mp_library.cache_slots[below].length);
    }
    mp_library.cache_slots[u] = {n, length, 0};
    if (u > 0) age_slots(u);
    return use_cached(u, p);
}

int mp_power(int n, const Word** p) {
    if (n < 1 || n >= 32768) return -MP_BAD_ARGUMENT;
    if (n >= 1 && n <= MP_POWER_TABLE_UNITS) {
        if (mp_library.power_length[1] == 0) build_power_table();
        *p = mp_library.power_words + mp_library.power_start[n];
        return mp_library.power_length[n];
    }
    return cached_power(n, p);
}
