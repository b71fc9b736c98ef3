// renop against GMP on the same integers: a product cut to the precision (GMP: multiply,
// then the exact division by the power of ten), a quotient at the precision, and the two
// text conversions; MPFR's product and quotient of the same numbers at the precision's bits,
// ceil(P log2 10) + 1 for P places. Run: build/bench/arith_bench
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "arith/renop.h"

namespace {

struct Operands {
    int units; // precision in groups of eight places
    std::string x_text, y_text;
    Word x[300], y[300], scratch[600];
    mpz_t X, Y, R, P;
    mpfr_t fx, fy, fr;
};

// The integer part is 1 to 99999999, so no operand is zero and the divisions are defined; exactly
// 8 * units places follow.
std::string random_numeral(std::mt19937_64& g, int units) {
    std::string s = std::to_string(1 + g() % 99999999) + ".";
    for (int i = 0; i < 8 * units; i++)
        s += char('0' + g() % 10);
    return s;
}

Operands* operands(int units) {
    static Operands* cache[64];
    if (cache[units]) return cache[units];
    static Word work[600];
    mp_init();
    mp_set_work_area(work, 600);
    Operands* o = new Operands;
    o->units = units;
    std::mt19937_64 g(units);
    o->x_text = random_numeral(g, units);
    o->y_text = random_numeral(g, units);
    mp_from_text(o->x, 108, o->x_text.c_str(), int(o->x_text.size()));
    mp_from_text(o->y, 108, o->y_text.c_str(), int(o->y_text.size()));
    std::string xd = o->x_text, yd = o->y_text;
    xd.erase(xd.find('.'), 1);
    yd.erase(yd.find('.'), 1);
    mpz_inits(o->X, o->Y, o->R, o->P, nullptr);
    mpz_set_str(o->X, xd.c_str(), 10);
    mpz_set_str(o->Y, yd.c_str(), 10);
    mpz_ui_pow_ui(o->P, 10, 8ul * unsigned(units));
    mpfr_prec_t bits = mpfr_prec_t(std::ceil(8 * units * std::log2(10.0))) + 1;
    mpfr_inits2(bits, o->fx, o->fy, o->fr, nullptr);
    mpfr_set_str(o->fx, o->x_text.c_str(), 10, MPFR_RNDZ);
    mpfr_set_str(o->fy, o->y_text.c_str(), 10, MPFR_RNDZ);
    cache[units] = o;
    return o;
}

void BM_mp_mul(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        // mp_mul leaves its result in its first operand, so x is copied afresh each time and the
        // copy counts in the timing.
        mp_copy(o->scratch, o->x);
        mp_mul(o->scratch, o->y, EXP_GIVEN, ROUND_DOWN, -o->units);
        benchmark::DoNotOptimize(o->scratch[1]);
    }
}

void BM_gmp_mul_then_cut(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mpz_mul(o->R, o->X, o->Y);
        // X * Y carries the scale twice; one division by P, truncating like ROUND_DOWN, leaves it
        // once.
        mpz_tdiv_q(o->R, o->R, o->P);
        benchmark::DoNotOptimize(o->R);
    }
}

void BM_mp_div(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mp_copy(o->scratch, o->x);
        mp_div(o->scratch, o->y, EXP_GIVEN, ROUND_DOWN, -o->units);
        benchmark::DoNotOptimize(o->scratch[1]);
    }
}

void BM_mpfr_mul(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mpfr_mul(o->fr, o->fx, o->fy, MPFR_RNDZ);
        benchmark::DoNotOptimize(o->fr);
    }
}

void BM_mpfr_div(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mpfr_div(o->fr, o->fx, o->fy, MPFR_RNDZ);
        benchmark::DoNotOptimize(o->fr);
    }
}

// The same operands with the result exponent twice as far: rescalings of 16 and 100 units,
// the latter beyond the power table.
void BM_mp_mul_far(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mp_copy(o->scratch, o->x);
        // With 8 units the full product has 128 places, and exponent 0 drops all 16 groups.
        mp_mul(o->scratch, o->y, EXP_GIVEN, ROUND_DOWN, 0);
        benchmark::DoNotOptimize(o->scratch[1]);
    }
}

void BM_mp_div_far(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mp_copy(o->scratch, o->x);
        mp_div(o->scratch, o->y, EXP_GIVEN, ROUND_DOWN, -2 * o->units);
        benchmark::DoNotOptimize(o->scratch[1]);
    }
}

void BM_gmp_scale_then_div(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        // The scales of X and Y cancel in a quotient, so without this factor only its integer part
        // would remain.
        mpz_mul(o->R, o->X, o->P);
        mpz_tdiv_q(o->R, o->R, o->Y);
        benchmark::DoNotOptimize(o->R);
    }
}

void BM_mp_from_text(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    for (auto _ : st) {
        mp_from_text(o->scratch, 108, o->x_text.c_str(), int(o->x_text.size()));
        benchmark::DoNotOptimize(o->scratch[1]);
    }
}

void BM_gmp_set_str(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    std::string digits = o->x_text;
    // mpz_set_str rejects a decimal point, so it is removed once, outside the timed loop.
    digits.erase(digits.find('.'), 1);
    for (auto _ : st) {
        mpz_set_str(o->R, digits.c_str(), 10);
        benchmark::DoNotOptimize(o->R);
    }
}

void BM_mp_work_to_text(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    static char buf[1024];
    for (auto _ : st) {
        // The conversion reads the work area, so the load is timed with it.
        mp_load_work(o->x);
        benchmark::DoNotOptimize(mp_work_to_text(buf, 1000));
    }
}

void BM_gmp_get_str(benchmark::State& st) {
    Operands* o = operands(int(st.range(0)));
    // X has at most 408 digits at 50 units, which fits with sign and terminator.
    static char buf[1024];
    for (auto _ : st)
        benchmark::DoNotOptimize(mpz_get_str(buf, 10, o->X));
}

} // namespace

// 8 groups: 64 places; 50 groups: 400 places.
BENCHMARK(BM_mp_mul)->Arg(8)->Arg(50);
BENCHMARK(BM_gmp_mul_then_cut)->Arg(8)->Arg(50);
BENCHMARK(BM_mp_div)->Arg(8)->Arg(50);
BENCHMARK(BM_gmp_scale_then_div)->Arg(8)->Arg(50);
BENCHMARK(BM_mpfr_mul)->Arg(8)->Arg(50);
BENCHMARK(BM_mpfr_div)->Arg(8)->Arg(50);
BENCHMARK(BM_mp_mul_far)->Arg(8)->Arg(50);
BENCHMARK(BM_mp_div_far)->Arg(8)->Arg(50);
BENCHMARK(BM_mp_from_text)->Arg(8)->Arg(50);
BENCHMARK(BM_gmp_set_str)->Arg(8)->Arg(50);
BENCHMARK(BM_mp_work_to_text)->Arg(8)->Arg(50);
BENCHMARK(BM_gmp_get_str)->Arg(8)->Arg(50);
BENCHMARK_MAIN();
