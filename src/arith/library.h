// The library's one global state and its internal routines.
#pragma once

#include <cstdint>

#include "arith/renop.h"

struct PowerCacheSlot {
    int index;  // power n; 0 = free
    int length; // words
    std::uint16_t uses;
};

struct MpLibrary {
    Word power_words[MP_POWER_TABLE_WORDS];
    std::uint8_t power_length[MP_POWER_TABLE_UNITS + 1]; // [0]: 0 once the table is built
    int power_start[MP_POWER_TABLE_UNITS + 1];          // derived from the lengths
    Word* work_area;
    Word* cache_area; // first word: capacity
    PowerCacheSlot cache_slots[MP_CACHE_SLOTS];
    MpNumber* remainder_target;
    int length_limit; // 0: no guard
};
extern MpLibrary mp_library;

// The mantissa of 10^(8n): its length, with *p set; or -MP_BAD_ARGUMENT for n >= 32768 and
// -MP_ZERO_DIVISOR when neither the table nor the cache can give it.
int mp_power(int n, const Word** p);
// Bit length of 10^(8n), 0 <= n <= 32767.
int mp_power_bits(int n);
// Mantissa * 10^(8k) in place; the new length, or a negative failure code.
int mp_scale_up(Word* mantissa, int length, int k);
// Mantissa / 10^(8k) in place with the round mode; the quotient's length, or a negative code.
// Room: one word after the mantissa.
int mp_scale_down(Word* mantissa, int length, int k, int round_mode);

// Trips the length guard when a limit is set and the length reaches it: writes the dump of
// the mantissa and throws MpLengthGuard.
void mp_check_length(const Word* mantissa, int length);

// Abandons the operation (MpInterrupted) when the user has pressed Ctrl-C.
void mp_check_interrupt();

bool mp_valid_exponent(int e);
