// The library's one global state and its internal routines.
#pragma once

#include <cassert>
#include <cstdint>

#include "arith/limbs.h"
#include "arith/odd_powers.h"
#include "arith/renop.h"
#include "arith/scale.h"
#include "arith/words.h"

struct PowerCacheSlot {
    int index;  // power n; 0 = free
    int length; // words
    std::uint16_t uses;
};

// The unit's step: a number's exponent counts powers of 10^8.
constexpr std::uint64_t TEN_TO_8 = 100000000;

// Eight-digit groups of the longest number the text output writes: a 513-word mantissa has
// 310 groups.
constexpr int MP_TEXT_GROUPS_MAX = 320;

// The library's scratch: what its routines hold for the length of one call, nothing more.
struct MpScratch {
    // the division kernels
    Limb dividend[LIMBS_MAX + 1]; // the dividend shifted by the divisor's normalising shift
    Limb divisor[LIMBS_MAX];      // a divisor normalised for one division (own kernels only)
    // the rescalings
    Limb product[LIMB_VALUE_LIMBS];         // a product before it replaces its operand
    Limb scaled_quotient[LIMB_VALUE_LIMBS]; // a value divided by an odd part
    Limb scaled_remainder[LIMBS_MAX + 1];
    LimbValue rescaled; // a mantissa rescaled alone (mp_scale_up/down)
    // mp_mul, mp_div and the product by a small integer
    Limb small_product[LIMBS_MAX + 1];
    Word unit_product[WORDS_MAX + 2]; // a mantissa times 10^8 (mp_unit_product)
    LimbValue x, y;                   // the operands' mantissas
    LimbValue quotient, remainder;
    LimbValue doubled; // twice the remainder, for rounding half up
    // the text output
    Limb text_quotient[LIMBS_MAX];
    std::uint32_t text_groups[MP_TEXT_GROUPS_MAX]; // least significant first
    char text_digits[8 * MP_TEXT_GROUPS_MAX];
};

struct MpLibrary {
    Word power_words[MP_POWER_TABLE_WORDS];              // built on first use (mp_power)
    std::uint8_t power_length[MP_POWER_TABLE_UNITS + 1]; // [0]: 0; [1]: 2 once it is built
    int power_start[MP_POWER_TABLE_UNITS + 1];           // derived from the lengths
    Word* work_area;
    Word* cache_area; // first word: capacity
    PowerCacheSlot cache_slots[MP_CACHE_SLOTS];
    MpNumber* remainder_target;
    int length_limit;          // 0: no guard
    bool initialised;          // by mp_init
    MpHost host;               // hooks left null until the program sets them
    OddPowers odd_powers = {}; // built by mp_init with the power table
    MpScratch scratch = {};    // no state: left out of the initialiser
};
extern MpLibrary mp_library;

// The mantissa of 10^(8n): its length, with *p set; or -MP_BAD_ARGUMENT for n >= 32768 and
// -MP_POWER_MISSING when neither the table nor the cache can give it.
int mp_power(int n, const Word** p);
// floor(log2(10) * 2^64) - 3 * 2^64: exact enough that floor(k * log2 10) is right for every
// k up to 8 * 32767 (checked against GMP by the tests).
inline constexpr Wide LOG2_10_FRACTION = 5938525176524057593ULL;
// Bit length of 10^(8n), 0 <= n <= 32767 (inline: each rescaling asks it for its checks).
inline int mp_power_bits(int n) {
    Wide digits = 8 * Wide(n);
    return int(3 * digits + ((digits * LOG2_10_FRACTION) >> 64)) + 1;
}
// Mantissa * 10^(8k) in place; the new length, or a negative failure code.
int mp_scale_up(Word* mantissa, int length, int k);
// The n words at m times 10^8 into out (room: n + 2 words), without leading zero words;
// returns its length.
int mp_unit_product(Word* out, const Word* m, int n);
// Mantissa / 10^(8k) in place with the round mode; the quotient's length, or a negative code.
// Room: one word after the mantissa.
int mp_scale_down(Word* mantissa, int length, int k, int round_mode);

// Trips the length guard when a limit is set and the length reaches it: writes the dump of
// the mantissa and throws MpLengthGuard.
void mp_trip_length_guard(const Word* mantissa, int length);
inline void mp_check_length(const Word* mantissa, int length) {
    int limit = mp_library.length_limit;
    if (limit != 0 && (length < 0 || length >= limit)) mp_trip_length_guard(mantissa, length);
}

// Abandons the operation (MpInterrupted) when the user has pressed Ctrl-C.
void mp_check_interrupt();

bool mp_valid_exponent(int e);

// Debug builds: x holds a number no longer than the kernels take, and y, when given, holds
// one too and is x itself or lies apart from it (an operation writes x while it reads y).
inline void mp_assert_operands(const MpNumber* x, const MpNumber* y) {
    assert(x != nullptr && mp_read_header(x).length >= 1);
    assert(mp_read_header(x).length <= WORDS_MAX);
    if (y == nullptr) return;
    assert(mp_read_header(y).length >= 1 && mp_read_header(y).length <= WORDS_MAX);
    [[maybe_unused]] const int lx = mp_read_header(x).hdr_words + mp_read_header(x).length;
    [[maybe_unused]] const int ly = mp_read_header(y).hdr_words + mp_read_header(y).length;
    assert(x == y || x + lx <= y || y + ly <= x);
}
