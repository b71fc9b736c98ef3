// Elementary functions at a working exponent p (units of eight decimal places). Results are
// left at exponent p unless stated otherwise. They share the scratch numbers cwrk .. cwrk6
// and cfuncwrk2 (funcs_areas), so no two of them may run at once and an argument must not
// live in a scratch number the function uses.
#pragma once

#include <cstdio>

#include "arith/renop.h"

// The places of the stored constants and of the functions' scratch numbers, laid out by the
// calculator's storage plan (mp_setup) and, for cfuncwrk2, by expr_setup: the scratch
// number of the power, exponential and factorial functions is the evaluator's.
struct FuncsAreas {
    MpNumber* pai;
    MpNumber* log2;
    MpNumber* sqrt21;
    MpNumber* tan16;
    MpNumber* cwrk;
    MpNumber* cwrk2;
    MpNumber* cwrk3;
    MpNumber* cwrk4;
    MpNumber* cwrk5;
    MpNumber* cwrk6;
    MpNumber* cfuncwrk2;
};
extern FuncsAreas funcs_areas;
// The longest result, in words, a caller may ask a function to keep within (W below).
constexpr int FUNCS_WORD_LIMIT = 100;
// The longest power (power_general, power_integer_fixed): the memory power commands keep
// theirs in memories longer than the evaluator's results, as far as the length guard lets.
constexpr int FUNCS_POWER_WORD_LIMIT = 196;

// What a function's result reports, one name for each condition. The calculator's callers
// have always been given the codes of func_status_code: the expression code turns any failure
// into its own EXPR_OPERATION_FAILED, and the memory commands into a failed step.
enum FuncStatus {
    FUNC_OK,                // the result is written
    FUNC_ZERO_DIVISOR,      // a power of zero with a negative exponent, 0^0 as 0 / 0
    FUNC_CONSTANTS_MISSING, // no constants file, or a constant missing, coarse or corrupt
    FUNC_OUT_OF_DOMAIN,     // x <= 0 for ln and x^y, x < 0 for the root, |x| > 1 for asin
    FUNC_TOO_LARGE,         // the result cannot be held: exponent range or the room
    FUNC_BAD_ARGUMENT,      // not an argument the function takes (fact of a fraction, ...)
    FUNC_UNSETTLED,         // the finest evaluation still straddled a truncation boundary
};
// The calculator's code of a status: 0, 1 for the zero divisor, 8 for missing constants, 9
// for every other failure.
constexpr int func_status_code(FuncStatus status) {
    switch (status) {
    case FUNC_OK:
        return 0;
    case FUNC_ZERO_DIVISOR:
        return 1;
    case FUNC_CONSTANTS_MISSING:
        return 8;
    default:
        return 9;
    }
}

// square root
// FUNC_OUT_OF_DOMAIN for x < 0, FUNC_TOO_LARGE past the binary form's room
[[nodiscard]] FuncStatus square_root(MpNumber* dst, const MpNumber* x, int p);
int compare_numbers(const MpNumber* a, const MpNumber* b); // +1, 0, -1

// exponential, logarithm and powers (W: word limit); FUNC_TOO_LARGE for a result that cannot
// be held
[[nodiscard]] FuncStatus natural_log(MpNumber* dst, const MpNumber* x, int p); // or out of domain
[[nodiscard]] FuncStatus power_general(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p,
                                       int W);
[[nodiscard]] FuncStatus power_integer(MpNumber* dst, int n, int p, int W);
[[nodiscard]] FuncStatus power_operator(MpNumber* dst, const MpNumber* y, int p, int W);
[[nodiscard]] FuncStatus exponential(MpNumber* dst, const MpNumber* y, int p, int W);
[[nodiscard]] FuncStatus power_integer_fixed(MpNumber* dst, const MpNumber* base, int n, int p,
                                             int W);

// trigonometric functions: the true value truncated at p; FUNC_TOO_LARGE when the reduction would
// need pi past the binary form's room (never for an argument within the word limit; no odd multiple
// of pi/2 is a decimal number, so the tangent meets no pole)
[[nodiscard]] FuncStatus sine(MpNumber* dst, const MpNumber* x, int p);
[[nodiscard]] FuncStatus cosine(MpNumber* dst, const MpNumber* x, int p);
[[nodiscard]] FuncStatus tangent(MpNumber* dst, const MpNumber* x, int p);

// inverse trigonometric functions
[[nodiscard]] FuncStatus arc_tangent(MpNumber* dst, const MpNumber* x, int p);
[[nodiscard]] FuncStatus arc_sine(MpNumber* dst, const MpNumber* x, int p);   // or out of domain
[[nodiscard]] FuncStatus arc_cosine(MpNumber* dst, const MpNumber* x, int p); // or out of domain

// factorial (FUNC_BAD_ARGUMENT for n outside 0..32767, FUNC_TOO_LARGE past the exponent
// range), absolute value and integer parts
[[nodiscard]] FuncStatus factorial_operator(MpNumber* dst, const MpNumber* y, int W);
[[nodiscard]] FuncStatus factorial(MpNumber* dst, int n, int W);
[[nodiscard]] FuncStatus factorial_small(MpNumber* dst, int n);
void absolute_value(MpNumber* dst, const MpNumber* y);
void integer_part(MpNumber* dst, const MpNumber* y, int round_mode);

// stored constants pai, log2, sqrt21, tan16 (keys 101..104 of the constants file). Only the
// expression's pai reads one: the functions compute pi and ln 2 on the binary form
// (bin_constants.h) as finely as they need, so none refuses when the file gave nothing.
constexpr const char* CONSTANTS_FILE_NAME = "renopnum.cn2";
// The bytes of the next record of the key, read into dst; KEY_NOT_FOUND when the file ends
// first or is no constants file.
constexpr int KEY_NOT_FOUND = 0;
int read_keyed_number(int key, MpNumber* dst, std::FILE* file);
// The loaders are not [[nodiscard]]: a constant they cannot give stays unset, and pai then
// has no value, so a caller may load what there is.
// FUNC_OK, FUNC_CONSTANTS_MISSING, or FUNC_BAD_ARGUMENT for a out of -1000..-1.
FuncStatus load_constants(int a);
// After a load for exponent a: unsets each constant that is coarser than a (its record was
// missing, so it would give wrong places) or not what it stands for (a corrupt file): its
// first eight places, and to about its last place the identities that tie sqrt21, tan16 and
// pai together and ln 2 to logarithms taken without it. Returns how many it unset.
int drop_unusable_constants(int a);
// Both, as the calculator loads the constants at start-up and after scale; a Ctrl-C or the
// length guard meanwhile cannot leave an unchecked constant. FUNC_OK, or
// FUNC_CONSTANTS_MISSING when a constant is missing or was dropped.
FuncStatus load_usable_constants(int a);
// Told of each constants file that load_searched_constants refused: its path, its place in
// the search order, the constants it could not give (bit i for key 101 + i: missing, not fine
// enough, or corrupt) and whether the search goes on to a further file.
using ConstantsRefusal = void (*)(const char* path, int place, unsigned records, bool going_on);
// load_usable_constants from the first file of the search order (platform/files.h) that gives
// every constant for exponent a; a file that does not is told and the search goes on. When
// none does, the constants the last file gave stay. FUNC_OK or FUNC_CONSTANTS_MISSING.
FuncStatus load_searched_constants(int a, ConstantsRefusal told);
