// Elementary functions at a working exponent p (units of eight decimal places). Results are
// left at exponent p unless stated otherwise. They share the scratch numbers cwrk .. cwrk6
// and cfuncwrk2 (funcs_areas), so no two of them may run at once and an argument must not
// live in a scratch number the function uses.
// A function that needs a stored constant that is unset returns 9.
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
// An argument outside the function's domain (x <= 0 for the logarithm, x < 0 for the root).
constexpr int FUNC_OUT_OF_DOMAIN = 9;

// square root
int square_root(MpNumber* dst, const MpNumber* x, int p);  // 0, or FUNC_OUT_OF_DOMAIN
int compare_numbers(const MpNumber* a, const MpNumber* b); // +1, 0, -1

// exponential, logarithm and powers (W: word limit)
int natural_log(MpNumber* dst, const MpNumber* x, int p); // 0, or FUNC_OUT_OF_DOMAIN
int power_general(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p, int W);
int power_integer(MpNumber* dst, int n, int p, int W);
int power_operator(MpNumber* dst, const MpNumber* y, int p, int W);
int exponential(MpNumber* dst, const MpNumber* y, int p, int W);
int power_integer_fixed(MpNumber* dst, const MpNumber* base, int n, int p); // 0 or 9

// trigonometric functions: the true value truncated at p; 0, or 9 when the unset stored pi
// says no constants were loaded or the reduction would need pi past the binary form's room
// (never for an argument within the word limit; no odd multiple of pi/2 is a decimal
// number, so the tangent meets no pole)
int sine(MpNumber* dst, const MpNumber* x, int p);
int cosine(MpNumber* dst, const MpNumber* x, int p);
int tangent(MpNumber* dst, const MpNumber* x, int p);

// inverse trigonometric functions
int arc_tangent(MpNumber* dst, const MpNumber* x, int p);
int arc_sine(MpNumber* dst, const MpNumber* x, int p);   // 0, or 9 for |x| > 1
int arc_cosine(MpNumber* dst, const MpNumber* x, int p); // 0, or 9 for |x| > 1

// factorial, absolute value and integer parts
int factorial_operator(MpNumber* dst, const MpNumber* y, int W);
int factorial(MpNumber* dst, int n, int W);
int factorial_small(MpNumber* dst, int n);
void absolute_value(MpNumber* dst, const MpNumber* y);
void integer_part(MpNumber* dst, const MpNumber* y, int round_mode);

// stored constants pai, log2, sqrt21, tan16 (keys 101..104 of the constants file)
constexpr const char* CONSTANTS_FILE_NAME = "renopnum.cn2";
int read_keyed_number(int key, MpNumber* dst, std::FILE* file);
int load_constants(int a); // 0, 8 (file or constant missing), 9 (a out of -1000..-1)
// After a load for exponent a: unsets each constant that is coarser than a (its record was
// missing, so it would give wrong places) or not what it stands for (a corrupt file): its
// first eight places, and to about its last place the identities that tie sqrt21, tan16 and
// pai together and ln 2 to logarithms taken without it. Returns how many it unset.
int drop_unusable_constants(int a);
// Both, as the calculator loads the constants at start-up and after scale; a Ctrl-C or the
// length guard meanwhile cannot leave an unchecked constant. 0, or 8 when a constant is
// missing or was dropped.
int load_usable_constants(int a);
// Told of each constants file that load_searched_constants refused: its path, its place in
// the search order, the constants it could not give (bit i for key 101 + i: missing, not fine
// enough, or corrupt) and whether the search goes on to a further file.
using ConstantsRefusal = void (*)(const char* path, int place, unsigned records, bool going_on);
// load_usable_constants from the first file of the search order (platform/files.h) that gives
// every constant for exponent a; a file that does not is told and the search goes on. When
// none does, the constants the last file gave stay. 0, or 8.
int load_searched_constants(int a, ConstantsRefusal told);
