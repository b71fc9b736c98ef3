// The exact-truncation sweep: seeded cases for every function and operator in bands of
// arguments, run through the evaluator as the calculator runs them (the cut to the precision
// included) at a random precision 0..50 and display size 16..464, and checked digit for digit
// against the true value truncated toward zero at the last digit shown (MPFR, or GMP's exact
// rationals where the truth is rational). Used by the quick test and by the full benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SweepOp {
    SW_SQRT,
    SW_EXP,
    SW_LOG,
    SW_SIN,
    SW_COS,
    SW_TAN,
    SW_ATAN,
    SW_ASIN,
    SW_ACOS,
    SW_FACT,
    SW_IPOW, // x^n, n an integer literal
    SW_POW,  // x^y, y written with fraction digits
    SW_PAI,
    SW_ADD,
    SW_SUB,
    SW_MUL,
    SW_DIV,
};

// How a band draws its arguments.
enum SweepShape {
    SH_MAGNITUDE,  // x = d * 10^u, u uniform in [lo, hi]; y the same in [ylo, yhi] (n: its value)
    SH_NEAR,       // x = center -/+ d * 10^-k, k uniform in [lo, hi]
    SH_HALF_PI,    // x = m * pi/2 to some digits past the point, m from 10^lo to 10^hi
    SH_T,          // exp: x = +-t; x^y: y = +-t / ln x, x = d * 10^u, u in [ylo, yhi]
    SH_T_NEAR_ONE, // x^y: x = 1 +- d * 10^-k, k in [ylo, yhi], y = +-t / ln x
    SH_RESULT,     // x^n with log10 |x^n| uniform in [lo, hi], n in [ylo, yhi]
    SH_SQUARE,     // x = r^2 for r of 1 to 30 digits, |r| about 10^[lo, hi]
    SH_INTEGER,    // x integer in [lo, hi]
    SH_POINTS,     // x one of the blank-separated texts of `points`
    SH_NONE,       // no argument (pai)
};

struct SweepBand {
    const char* function; // the table's row name
    const char* label;    // the band
    SweepOp op;
    SweepShape shape;
    double lo, hi;
    bool negative = false; // x (or t) of either sign
    double ylo = 0, yhi = 0;
    bool y_negative = false;
    double center = 1;            // SH_NEAR
    const char* points = nullptr; // SH_POINTS
    int max_digits = 24;          // significant digits of a drawn d: 1..max_digits
};

enum SweepVerdict {
    SV_EXACT,      // every shown digit is the truth's
    SV_REFUSED,    // a data error where the result cannot be held: right
    SV_OFF,        // some shown digit is not the truth's
    SV_DATA_ERROR, // a data error where the result can be held
    SV_GUARD,      // the length guard was reached
};

struct SweepCase {
    std::string x, y;       // the argument texts (y: second operand or exponent)
    std::string expression; // as typed
    int precision;          // 0..50 (precision * 8 places)
    int dispsize;           // 16..464
};

struct SweepResult {
    SweepVerdict verdict;
    long units;        // the largest distance in units of the last shown digit
    int dispsize;      // where it was largest
    std::string ours;  // the shown text there
    std::string truth; // the truth truncated there, as digits * 10^unit
};

struct SweepCell {
    long cases = 0;
    long count[5] = {};                // by verdict
    long worst = 0;                    // the largest distance of an off case
    std::vector<std::string> failures; // the first few, one line each
};

const std::vector<SweepBand>& sweep_bands();

// Lays out the evaluator's storage; call once before sweep_run_band.
void sweep_set_up();

// The first `cases` cases of the band's seeded sequence, run and checked into the cell;
// the first `keep` failing cases are described in cell->failures, `whole`: with every digit.
void sweep_run_band(const SweepBand& band, int band_index, long cases, std::uint64_t seed, int keep,
                    bool whole, SweepCell* cell);

// One line for a failing case: the expression, precision, dispsize, ours and the truth; long
// texts shortened unless `whole`.
std::string sweep_describe(const SweepCase& c, const SweepResult& r, bool whole);

const char* sweep_verdict_name(SweepVerdict v);
