// Each elementary function at 64 and 400 places, against MPFR at the same precision (the
// floor) and, in the same run, against the calculators a user would pick instead: bc -l,
// calc and gp. Their per-evaluation times come from one process each, run with n evaluations
// and with none, so that start-up is not counted. Prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "expr/expr.h"
#include "funcs/funcs.h"

namespace {

struct Case {
    const char* name;
    const char* x;
    const char* y; // the exponent of the powers
    int (*ours)(MpNumber* dst, const MpNumber* x, const MpNumber* y, int p);
    int (*mpfr)(mpfr_t r, const mpfr_t x, const mpfr_t y);
    const char* bc;   // bc -l expression
    const char* calc; // calc expression
    const char* gp;   // gp expression
};

int our_sqrt(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return square_root(d, x, p);
}
int our_exp(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return exponential(d, x, p, 100);
}
int our_log(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return natural_log(d, x, p);
}
int our_sin(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return sine(d, x, p);
}
int our_cos(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return cosine(d, x, p);
}
int our_tan(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return tangent(d, x, p);
}
int our_atan(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return arc_tangent(d, x, p);
}
int our_asin(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return arc_sine(d, x, p);
}
int our_acos(MpNumber* d, const MpNumber* x, const MpNumber*, int p) {
    return arc_cosine(d, x, p);
}
int our_power(MpNumber* d, const MpNumber* x, const MpNumber* y, int p) {
    mp_copy(d, x);
    return power_operator(d, y, p, 100);
}
int our_fact(MpNumber* d, const MpNumber* x, const MpNumber*, int) {
    return factorial_operator(d, x, 100);
}

int m_sqrt(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_sqrt(r, x, MPFR_RNDZ);
}
int m_exp(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_exp(r, x, MPFR_RNDZ);
}
int m_log(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_log(r, x, MPFR_RNDZ);
}
int m_sin(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_sin(r, x, MPFR_RNDZ);
}
int m_cos(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_cos(r, x, MPFR_RNDZ);
}
int m_tan(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_tan(r, x, MPFR_RNDZ);
}
int m_atan(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_atan(r, x, MPFR_RNDZ);
}
int m_asin(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_asin(r, x, MPFR_RNDZ);
}
int m_acos(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_acos(r, x, MPFR_RNDZ);
}
int m_pow(mpfr_t r, const mpfr_t x, const mpfr_t y) {
    return mpfr_pow(r, x, y, MPFR_RNDZ);
}
int m_fact(mpfr_t r, const mpfr_t, const mpfr_t) {
    return mpfr_fac_ui(r, 1000, MPFR_RNDZ);
}

const Case CASES[] = {
    {"sqrt", "2", "", our_sqrt, m_sqrt, "sqrt(2)", "sqrt(2)", "sqrt(2)"},
    {"exp", "1.5", "", our_exp, m_exp, "e(1.5)", "exp(1.5)", "exp(1.5)"},
    {"log", "2.5", "", our_log, m_log, "l(2.5)", "ln(2.5)", "log(2.5)"},
    {"sin", "1", "", our_sin, m_sin, "s(1)", "sin(1)", "sin(1)"},
    {"cos", "1", "", our_cos, m_cos, "c(1)", "cos(1)", "cos(1)"},
    {"tan", "1", "", our_tan, m_tan, "s(1)/c(1)", "tan(1)", "tan(1)"},
    {"atan", "0.5", "", our_atan, m_atan, "a(0.5)", "atan(0.5)", "atan(0.5)"},
    {"asin", "0.5", "", our_asin, m_asin, "a(0.5/sqrt(1-0.5^2))", "asin(0.5)", "asin(0.5)"},
    {"acos", "0.5", "", our_acos, m_acos, "2*a(1)-a(0.5/sqrt(1-0.5^2))", "acos(0.5)", "acos(0.5)"},
    {"x^1.7", "2.5", "1.7", our_power, m_pow, "e(1.7*l(2.5))", "power(2.5,1.7)", "2.5^1.7"},
    {"x^25", "1.5", "25", our_power, m_pow, "1.5^25", "1.5^25", "1.5^25"},
    {"x^32767", "1.0001", "32767", our_power, m_pow, "1.0001^32767", "1.0001^32767",
     "1.0001^32767"},
    {"fact 1000", "1000", "", our_fact, m_fact, "f(1000)", "fact(1000)", "1000!"},
};

constexpr int PLACES[] = {64, 400};

Word block[32768];
unsigned char byte_stack[256];
Word arg_x[260], arg_y[260], dst[260];

void lay_out_storage() {
    Word* p = mp_setup(block, 100);
    expr_setup(p, 100, 800, byte_stack, 128);
    mp_set_limit(200);
}

void set_number(Word* place, const char* text) {
    mp_from_text(place, LITERAL_CAPACITY, text, int(std::string(text).size()));
}

// The calculator computes at one guard group below the precision.
void bench_ours(benchmark::State& state, const Case* c, int places) {
    const int p = -places / 8 - 1;
    load_constants(p);
    set_number(arg_x, c->x);
    if (c->y[0]) set_number(arg_y, c->y);
    for (auto _ : state) {
        int status = c->ours(dst, arg_x, arg_y, p);
        benchmark::DoNotOptimize(status);
    }
}

void bench_mpfr(benchmark::State& state, const Case* c, int places) {
    const mpfr_prec_t bits = mpfr_prec_t(std::ceil(places * 3.321928094887362)) + 1;
    mpfr_t r, x, y;
    mpfr_inits2(bits, r, x, y, nullptr);
    mpfr_set_str(x, c->x, 10, MPFR_RNDN);
    mpfr_set_str(y, c->y[0] ? c->y : "0", 10, MPFR_RNDN);
    for (auto _ : state) {
        int t = c->mpfr(r, x, y);
        benchmark::DoNotOptimize(t);
    }
    mpfr_clears(r, x, y, nullptr);
}

std::string key_of(const std::string& who, const Case& c, int places) {
    return who + "/" + c.name + "/" + std::to_string(places);
}

// Remembers each benchmark's time per iteration in microseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                micros[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond   ? 1.0
                                                 : run.time_unit == benchmark::kNanosecond  ? 1e-3
                                                 : run.time_unit == benchmark::kMillisecond ? 1e3
                                                                                            : 1e6);
        ConsoleReporter::ReportRuns(runs);
    }
};

// --- the other calculators ---------------------------------------------------------------

struct Calculator {
    const char* name;
    const char* command; // reads the script file given after it
    std::string (*script)(const Case& c, int places, long n);
};

std::string bc_script(const Case& c, int places, long n) {
    return "define f(n) { auto i, r, s; s = scale; scale = 0; r = 1;"
           " for (i = 2; i <= n; i++) r *= i; scale = s; return r; }\n"
           "scale=" +
           std::to_string(places) + "\nfor (i = 0; i < " + std::to_string(n) +
           "; i++) x = " + c.bc + "\nquit\n";
}

std::string calc_script(const Case& c, int places, long n) {
    return "epsilon(1e-" + std::to_string(places) + ");\nfor (i = 0; i < " + std::to_string(n) +
           "; i++) x = " + c.calc + ";\n";
}

std::string gp_script(const Case& c, int places, long n) {
    return "\\p " + std::to_string(places) + "\nfor (i = 1, " + std::to_string(n) +
           ", x = " + c.gp + ");\nquit\n";
}

const Calculator CALCULATORS[] = {
    {"bc", "bc -lq", bc_script},
    {"calc", "calc -q -f", calc_script},
    {"gp", "gp -q -f", gp_script},
};

// Wall time of one run of the script, in seconds; negative when it could not run.
double run_script(const char* command, const std::string& text) {
    char path[] = "/tmp/tavix-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return -1;
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        close(fd);
        return -1;
    }
    close(fd);
    const std::string line = std::string(command) + " " + path + " </dev/null >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(line.c_str());
    const auto end = std::chrono::steady_clock::now();
    unlink(path);
    if (status != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

// Microseconds per evaluation: (time of n evaluations - time of none) / n, n grown until the
// difference is well above the noise of starting a process.
double per_evaluation(const Calculator& calc, const Case& c, int places) {
    constexpr double ENOUGH = 0.25; // seconds of evaluation
    double base = run_script(calc.command, calc.script(c, places, 0));
    for (int i = 0; i < 2; ++i) {
        const double again = run_script(calc.command, calc.script(c, places, 0));
        if (again >= 0 && again < base) base = again;
    }
    if (base < 0) return -1;
    for (long n = 1;; n *= 4) {
        const double t = run_script(calc.command, calc.script(c, places, n));
        if (t < 0) return -1;
        if (t - base >= ENOUGH || n >= (1L << 22)) return (t - base) / double(n) * 1e6;
        if (t - base > ENOUGH / 16) n = long(double(n) * ENOUGH / (t - base)) / 4 + 1;
    }
}

void print_ratios(const std::map<std::string, double>& ours_and_mpfr) {
    std::printf("\nMicroseconds per evaluation and ratios (bc/tavix and calc/tavix: how many times "
                "faster tavix is; tavix/gp and tavix/mpfr: how many times slower)\n");
    std::printf("%-10s %6s %10s %10s %10s %10s %12s | %8s %8s %8s %8s\n", "function", "places",
                "tavix", "mpfr", "gp", "calc", "bc", "bc/tavix", "calc/t", "t/gp", "t/mpfr");
    for (int places : PLACES) {
        for (const Case& c : CASES) {
            const auto ours = ours_and_mpfr.find(key_of("tavix", c, places));
            const auto mpfr = ours_and_mpfr.find(key_of("mpfr", c, places));
            if (ours == ours_and_mpfr.end() || mpfr == ours_and_mpfr.end()) continue;
            double other[3];
            for (int i = 0; i < 3; ++i)
                other[i] = per_evaluation(CALCULATORS[i], c, places);
            const double t = ours->second;
            std::printf("%-10s %6d %10.2f %10.2f %10.2f %10.2f %12.2f | %8.1f %8.2f %8.1f %8.1f\n",
                        c.name, places, t, mpfr->second, other[2], other[1], other[0], other[0] / t,
                        other[1] / t, t / other[2], t / mpfr->second);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    lay_out_storage();
    for (int places : PLACES) {
        for (const Case& c : CASES) {
            benchmark::RegisterBenchmark(key_of("tavix", c, places).c_str(), bench_ours, &c, places)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(key_of("mpfr", c, places).c_str(), bench_mpfr, &c, places)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter.micros);
    benchmark::Shutdown();
    return 0;
}
