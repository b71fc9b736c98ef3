// renop: decimal floating-point numbers with a binary mantissa of 16-bit words.
//
// A number (MpNumber) is addressed by its first word and stored as a header of one word
// (short form) or two words (long form) followed by its mantissa words, most significant
// first. It denotes (-1)^s * M * 10^(8e): the exponent e counts units of eight decimal
// places.
//
//   short: word0 = 0 | e:7 (bits 14..8) | s (bit 7) | L:7 (bits 6..0)
//   long:  word0 = 1 | e:15;  word1 = s (bit 15) | L:15
//
// A first word of 0 marks an unset place. Operations work in place on their first operand
// and never allocate; the caller gives each result the room its operation may use (stated
// above each operation). Every call returns a status code; only the length guard
// (MpLengthGuard) and Ctrl-C (MpInterrupted) leave by an exception, so that a runaway length
// or a long computation abandons the command that caused it instead of the whole session.
#pragma once

#include <cstdint>

using Word = std::uint16_t;
using MpNumber = Word; // an MpNumber is addressed by its first header word

enum MpExpMode { EXP_GIVEN = 0, EXP_FIRST = 1, EXP_SECOND = 2, EXP_NATURAL = 3 };
enum MpRoundMode { ROUND_DOWN = 0, ROUND_UP = 1, ROUND_HALF_UP = 2 };

// One name for each condition an entry point reports. The numbers are the library's
// interface, so several names share one; each entry point returns the name of its own.
enum MpStatus {
    MP_OK = 0,
    MP_ZERO_DIVISOR = 1,    // a quotient by zero
    MP_CANNOT_ALIGN = 1,    // mp_add, mp_sub: x cannot be brought to y's exponent in its room
    MP_CANNOT_RESCALE = 1,  // mp_mul, mp_div: the rescaling to the result exponent is out of reach
    MP_WORK_AREA_SHORT = 1, // mp_load_work: the mantissa does not fit the work area
    MP_POWER_MISSING = 1,   // negated: neither the power table nor the cache gives 10^(8n)
    MP_TABLE_BUILT = 1,     // mp_init: the power table was built already (not a failure)
    MP_TOO_LONG = 6,        // text conversion needs more words than its capacity
    MP_NOT_NUMBER = 7,      // text is not a number
    MP_EXPONENT_RANGE = 7,  // the result exponent lies outside the header's range
    MP_UNITS_OF_UNSET = 7,  // mp_int_units of an unset place
    MP_BAD_ARGUMENT = 9,    // a length, mode or flag outside what the call takes
    MP_UNSET = -8,          // mp_sign of an unset place
    // mp_halve: what the halving did
    MP_HALVED_EXACT = 0,    // no bit dropped
    MP_HALVED_EXTENDED = 1, // extended by a unit first, so that no bit dropped
    MP_HALVED_DROPPED = 2,  // the last bit dropped
    MP_HALVED_ROUNDED = 3,  // the last bit dropped, the result rounded up
};
// Callers drop the results of operations whose modes and exponents they have checked and
// whose room they have sized. What could still fail there is a mantissa running past that
// room, and that trips the length guard (MpLengthGuard), which abandons the command before
// anything is written past it; so a dropped result hides no write out of bounds. Results
// that can fail on the operands' values (a zero divisor, a sum that cannot be aligned, a
// rescaling out of reach) are checked wherever the operands come from the user. For that
// rule the operations are not [[nodiscard]]: the series and the set-up drop them by design.

constexpr int MP_EXP_MAX = 16383;
constexpr int MP_POWER_TABLE_UNITS = 63; // powers 10^(8k) kept in the table, k = 1..63
constexpr int MP_POWER_TABLE_WORDS = 3379;
constexpr int MP_CACHE_SLOTS = 20;
constexpr int MP_TEXT_REFUSED = -1; // text output: does not fit its buffer / bad digits

// Thrown by the length guard after it has written its dump to the console.
struct MpLengthGuard {
    int length; // the mantissa length that tripped the guard (or the failure code)
};
// Thrown by a product or quotient begun after the user pressed Ctrl-C: a long computation is
// abandoned the way the length guard abandons it. The interrupt flag stays set.
struct MpInterrupted {};

// --- header ------------------------------------------------------------------------------
struct MpHeader {
    int exp;       // e, sign-extended
    int negative;  // sign bit
    int length;    // L, mantissa words (0 for an unset place)
    int hdr_words; // 1 (short form) or 2 (long form)
};

// Sign-extends the 7-bit or 15-bit exponent field (inline: every operation starts with it).
inline MpHeader mp_read_header(const MpNumber* x) {
    if (x[0] & 0x8000) {
        int e = x[0] & 0x7FFF;
        return {e >= 0x4000 ? e - 0x8000 : e, x[1] >> 15, x[1] & 0x7FFF, 2};
    }
    int e = (x[0] >> 8) & 0x7F;
    return {e >= 0x40 ? e - 0x80 : e, (x[0] >> 7) & 1, x[0] & 0x7F, 1};
}
inline Word* mp_mantissa(MpNumber* x) {
    return x + ((x[0] & 0x8000) ? 2 : 1);
}
inline const Word* mp_mantissa(const MpNumber* x) {
    return x + ((x[0] & 0x8000) ? 2 : 1);
}
// Writes the header of a result that replaces x, whose old header had old_hdr_words words and
// whose mantissa of `length` words stands right after that old header. Moves the mantissa one
// word on when a short form must become long (a long form never goes back to short).
// (The short form kept short is written inline; the rest by mp_write_long_result_header.)
void mp_write_long_result_header(MpNumber* x, int old_hdr_words, int exp, int negative, int length);
inline void mp_write_result_header(MpNumber* x, int old_hdr_words, int exp, int negative,
                                   int length) {
    if (old_hdr_words == 1 && exp >= -63 && exp <= 63 && length <= 127)
        x[0] = Word(((exp & 0x7F) << 8) | (negative ? 0x80 : 0) | length); // short stays short
    else
        mp_write_long_result_header(x, old_hdr_words, exp, negative, length);
}
// Writes a fresh header (short when it fits) for a mantissa not yet in place; returns words.
int mp_header_words_for(int exp, int length);
void mp_write_header(MpNumber* x, int exp, int negative, int length);

// --- accessors and set-up ----------------------------------------------------------------
// header + mantissa words; 1 for an unset place (inline, as the header: every line asks)
inline int mp_length(const MpNumber* x) {
    if (x[0] == 0) return 1;
    MpHeader h = mp_read_header(x);
    return h.hdr_words + h.length;
}
inline int mp_exponent(const MpNumber* x) { // e
    return mp_read_header(x).exp;
}
// -1, 0, +1; MP_UNSET for an unset place (inline: each operation asks it of its operands)
inline int mp_sign(const MpNumber* x) {
    MpHeader h = mp_read_header(x);
    if (h.length == 0) return MP_UNSET;
    const Word* m = mp_mantissa(x);
    for (int i = 0; i < h.length; i++)
        if (m[i] != 0) return h.negative ? -1 : 1;
    return 0;
}
std::uint32_t mp_to_long(const MpNumber* x); // last two mantissa words; sign, exponent ignored
// 8-digit groups of M as an integer, capped at 63; MP_UNITS_OF_UNSET for an unset place
int mp_int_units(const MpNumber* x);
std::uint32_t mp_magnitude(const MpNumber* x); // about log2|x| + 26.5724*16383; 0 for zero
MpStatus mp_set_long(MpNumber* dst, Word low, Word high, int negative); // +-(high*65536+low), e=0
MpStatus mp_copy(MpNumber* dst, const MpNumber* src);
[[nodiscard]] MpStatus mp_make_unit(MpNumber* x, int e); // 1 * 10^(8e)
MpStatus mp_set_limit(int n);                            // 0: no guard; n >= 4: limit n - 3 words
MpStatus mp_set_work_area(Word* area, int capacity);
MpStatus mp_load_work(const MpNumber* x);
MpStatus mp_set_remainder_target(MpNumber* x);

// --- powers of 10^8 ----------------------------------------------------------------------
MpStatus mp_init();            // builds the power table; MP_TABLE_BUILT when it was built already
int mp_words_for_units(int n); // words of 10^(8n), 1 <= n <= 2000; else 0
MpStatus mp_set_power_cache(Word* area, int capacity); // a null area: no cache
int mp_make_power(Word* dst, int n);                   // mantissa of 10^(8n) at dst; its length

// --- arithmetic --------------------------------------------------------------------------
// x = x + y or x - y at y's exponent. Room: x may grow by the words of 10^(8k) when it is
// brought up k units, up to y's length, one word of carry, one word for the long header; the
// word after x's mantissa is used while x is brought down.
MpStatus mp_add(MpNumber* x, const MpNumber* y, int round_mode);
MpStatus mp_sub(MpNumber* x, const MpNumber* y, int round_mode);
MpStatus mp_double(MpNumber* x); // room: one word (two when the header turns long)
// x = x / 2 on the magnitude; an MP_HALVED_ name says what was done besides.
MpStatus mp_halve(MpNumber* x, int exact, int round, int min_exp);
// x = x * y. Room: x's length plus y's, plus any upward rescaling, plus one header word.
MpStatus mp_mul(MpNumber* x, const MpNumber* y, int exp_mode, int round_mode, int exp);
MpStatus mp_mul_small(MpNumber* x, int k, int exp_mode, int round_mode, int exp);
// x = x / y. Room: upward rescaling of x, one word after x; MP_ZERO_DIVISOR when y is zero
// (x unchanged).
MpStatus mp_div(MpNumber* x, const MpNumber* y, int exp_mode, int round_mode, int exp);
MpStatus mp_div_small(MpNumber* x, int k, int exp_mode, int round_mode, int exp);

// --- decimal text ------------------------------------------------------------------------
// Returns the words written (>= 3), or -MP_BAD_ARGUMENT, -MP_NOT_NUMBER or -MP_TOO_LONG.
int mp_from_text(MpNumber* dst, int capacity, const char* text, int length);
// Both consume the work area. The result is the offset in buf of the sign character, or
// MP_TEXT_REFUSED when the text would not fit (nothing is written before buf) or the work
// area holds no number (mp_load_work failed, or was given an unset place).
// Fixed text: the NUL goes at buf[size], so buf has size + 1 bytes.
int mp_work_to_text(char* buf, int size);
// Exponential text with `digits` significant digits (1..480), wholly within buf[0..size).
int mp_work_to_sci_text(char* buf, int size, int digits);

// --- the program around the library -----------------------------------------------------
// What renop asks of its host: a console for the length guard's dump, how an address is
// shown there, whether half-width katakana are characters on that console, and whether the
// user asked to stop. A hook left null: the dump goes to standard error, an address shows as
// 0000:0000, katakana as dots, and nothing is stopped.
struct MpHost {
    void (*write)(const char* text);
    void (*place)(const void* p, unsigned* segment, unsigned* offset);
    bool (*katakana_shown)();
    bool (*interrupt_pending)();
};
void mp_set_host(const MpHost& host);
