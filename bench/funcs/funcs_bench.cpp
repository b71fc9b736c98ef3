// The elementary functions at 8, 64, 128, 256 and 400 places: tavix (its evaluator, in this
// process), MPFR (in this process) and the calculators a user would pick instead, calc, gp
// and bc -l, on the same argument at the same places. Every tool is timed the same way: n
// evaluations, n grown until they take TARGET seconds, less n runs of the same loop doing a
// plain copy (tavix: the literal, MPFR: mpfr_set, the peers: x = u), per evaluation; so each
// is net of its own loop and, for the peers, of their start-up. The rows "stored" take their
// operands from memories u and v set as an assignment leaves them (cut to the precision, as
// a replayed line finds them); the peers read u and v in every row. The tools take turns on
// each function and places, the whole table is measured ROUNDS times and each cell keeps
// its fastest round. Prints a markdown table in microseconds per
// evaluation, with calc/tavix and gp/tavix (above 1: tavix is faster) and tavix/MPFR.
//   funcs_bench [rounds] [-f NAME] [-p PLACES]
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "evaluator.h"
#include "expr/expr.h"
#include "funcs/funcs.h"

namespace {

using Mpfr = int (*)(mpfr_t r, const mpfr_t x, const mpfr_t y);

struct Case {
    const char* name;
    const char* tavix; // the expression as typed
    const char* x;     // the arguments of MPFR and of the peers
    const char* y;
    Mpfr mpfr;
    const char* bc; // bc -l expression
    const char* calc;
    const char* gp;
    bool stored; // tavix reads u and v from memories
};

int m_set(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_set(r, x, MPFR_RNDZ);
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
int m_mul(mpfr_t r, const mpfr_t x, const mpfr_t y) {
    return mpfr_mul(r, x, y, MPFR_RNDZ);
}
int m_div(mpfr_t r, const mpfr_t x, const mpfr_t y) {
    return mpfr_div(r, x, y, MPFR_RNDZ);
}
int m_fact(mpfr_t r, const mpfr_t x, const mpfr_t) {
    return mpfr_fac_ui(r, mpfr_get_ui(x, MPFR_RNDZ), MPFR_RNDZ);
}

// The peers read the arguments from the variables u and v, set before their loop, so that
// calc cannot fold a constant expression once for all evaluations.
const Case CASES[] = {
    {"copy", "2.5", "2.5", "0", m_set, "u", "u", "u"},
    {"sqrt", "sqrt(2)", "2", "0", m_sqrt, "sqrt(u)", "sqrt(u)", "sqrt(u)"},
    {"exp", "exp(1.5)", "1.5", "0", m_exp, "e(u)", "exp(u)", "exp(u)"},
    {"log", "log(2.5)", "2.5", "0", m_log, "l(u)", "ln(u)", "log(u)"},
    {"sin", "sin(1)", "1", "0", m_sin, "s(u)", "sin(u)", "sin(u)"},
    {"cos", "cos(1)", "1", "0", m_cos, "c(u)", "cos(u)", "cos(u)"},
    {"tan", "tan(1)", "1", "0", m_tan, "s(u)/c(u)", "tan(u)", "tan(u)"},
    {"atan", "atan(0.5)", "0.5", "0", m_atan, "a(u)", "atan(u)", "atan(u)"},
    {"asin", "asin(0.5)", "0.5", "0", m_asin, "a(u/sqrt(1-u^2))", "asin(u)", "asin(u)"},
    {"acos", "acos(0.5)", "0.5", "0", m_acos, "2*a(1)-a(u/sqrt(1-u^2))", "acos(u)", "acos(u)"},
    {"x^1.7", "2.5^1.7", "2.5", "1.7", m_pow, "e(v*l(u))", "power(u,v)", "u^v"},
    {"1.5^25", "1.5^25", "1.5", "25", m_pow, "u^v", "u^v", "u^v"},
    {"fact 1000", "fact 1000", "1000", "0", m_fact, "f(u)", "fact(u)", "u!"},
    {"1.0001^32767", "1.0001^32767", "1.0001", "32767", m_pow, "u^v", "u^v", "u^v"},
    {"stored x^1.7", "u^v", "2.5", "1.7", m_pow, "e(v*l(u))", "power(u,v)", "u^v", true},
    {"stored 1.5^25", "u^25", "1.5", "25", m_pow, "u^v", "u^v", "u^v", true},
    {"stored √2^25", "u^25", "sqrt(2)", "25", m_pow, "u^v", "u^v", "u^v", true},
    {"stored 1.0001^32767", "u^32767", "1.0001", "32767", m_pow, "u^v", "u^v", "u^v", true},
    {"a×b (√2, √3)", "u*v", "sqrt(2)", "sqrt(3)", m_mul, "u*v", "u*v", "u*v", true},
    {"a÷b (√2, √3)", "u/v", "sqrt(2)", "sqrt(3)", m_div, "u/v", "u/v", "u/v", true},
};
// The loop of a plain copy, taken from every measurement of its tool.
const Case& COPY = CASES[0];
constexpr int CASE_COUNT = int(sizeof CASES / sizeof CASES[0]);

constexpr int PLACES[] = {8, 64, 128, 256, 400};
constexpr int PLACE_COUNT = int(sizeof PLACES / sizeof PLACES[0]);
constexpr double TARGET = 0.2; // seconds of evaluations per measurement
constexpr long MOST_EVALUATIONS = 1L << 24;

enum Tool { TAVIX, MPFR, CALC, GP, BC, TOOL_COUNT };
const char* const TOOL_NAMES[TOOL_COUNT] = {"tavix", "MPFR", "calc", "gp", "bc"};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The precision (groups of eight places) for the places; the calculator computes one group
// finer, at the working exponent.
int precision_of(int places) {
    return places / 8;
}

// n evaluations through the evaluator, as the calculator runs a typed line; negative when
// the expression fails.
double time_tavix(const Case& c, int places, long n) {
    const int P = precision_of(places), work = -P - 1;
    if (load_constants(work) != 0) return -1;
    if (c.stored &&
        (evaluator_store('u', c.x, P) != EXPR_OK || evaluator_store('v', c.y, P) != EXPR_OK))
        return -1;
    if (evaluator_compile(c.tavix) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        if (evaluator_evaluate(work) != 0) return -1;
    return seconds_since(start);
}

// MPFR's operands: the decimal argument, or the root its text names.
void mpfr_operand(mpfr_t v, const char* text) {
    if (std::strncmp(text, "sqrt(", 5) == 0) {
        mpfr_set_str(v, text + 5, 10, MPFR_RNDN); // "sqrt(2)": 2, then its root
        mpfr_sqrt(v, v, MPFR_RNDZ);
    } else {
        mpfr_set_str(v, text, 10, MPFR_RNDN);
    }
}

double time_mpfr(const Case& c, int places, long n) {
    const mpfr_prec_t bits = mpfr_prec_t(std::ceil(places * 3.321928094887362)) + 1;
    mpfr_t r, x, y;
    mpfr_inits2(bits, r, x, y, nullptr);
    mpfr_operand(x, c.x);
    mpfr_operand(y, c.y);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        c.mpfr(r, x, y);
    const double t = seconds_since(start);
    mpfr_clears(r, x, y, nullptr);
    return t;
}

std::string script_of(Tool tool, const Case& c, int places, long n) {
    const std::string p = std::to_string(places), count = std::to_string(n);
    const std::string u = c.x, v = c.y;
    switch (tool) {
    case BC:
        return "define f(n) { auto i, r, s; s = scale; scale = 0; r = 1;"
               " for (i = 2; i <= n; i++) r *= i; scale = s; return r; }\n"
               "scale=" +
               p + "\nu=" + u + "\nv=" + v + "\nfor (i = 0; i < " + count + "; i++) x = " + c.bc +
               "\nquit\n";
    case CALC:
        return "epsilon(1e-" + p + ");\nu=" + u + ";\nv=" + v + ";\nfor (i = 0; i < " + count +
               "; i++) x = " + c.calc + ";\n";
    default:
        return "\\p " + p + "\nu=" + u + ";\nv=" + v + ";\nfor (i = 1, " + count + ", x = " + c.gp +
               ");\nquit\n";
    }
}

const char* command_of(Tool tool) {
    return tool == BC ? "bc -lq" : tool == CALC ? "calc -q -f" : "gp -q -f";
}

// Wall time of one process running the script, in seconds; negative when it could not run.
double run_script(Tool tool, const std::string& text) {
    char path[] = "/tmp/tavix-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return -1;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (!written) {
        unlink(path);
        return -1;
    }
    const std::string line =
        std::string(command_of(tool)) + " " + path + " </dev/null >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(line.c_str());
    const double t = seconds_since(start);
    unlink(path);
    return status == 0 ? t : -1;
}

// Seconds of n evaluations by the tool, unmeasured loop costs included.
double time_loop(Tool tool, const Case& c, int places, long n) {
    if (tool == TAVIX) return time_tavix(c, places, n);
    if (tool == MPFR) return time_mpfr(c, places, n);
    return run_script(tool, script_of(tool, c, places, n));
}

// Seconds of n evaluations net of the tool's own loop: n runs less n runs of the copy.
double time_tool(Tool tool, const Case& c, int places, long n) {
    const double copy = time_loop(tool, COPY, places, n);
    const double some = time_loop(tool, c, places, n);
    if (copy < 0 || some < 0) return -1;
    return std::max(some - copy, 1e-9);
}

// The evaluations that take about TARGET seconds, found by growing n; 0 when the tool fails.
long calibrate(Tool tool, const Case& c, int places) {
    for (long n = 1;;) {
        const double t = time_tool(tool, c, places, n);
        if (t < 0) return 0;
        if (t >= TARGET || n >= MOST_EVALUATIONS) return n;
        n = t > TARGET / 16 ? long(double(n) * TARGET / t) + 1 : n * 8;
    }
}

struct Cell {
    long n[TOOL_COUNT] = {};
    double micros[TOOL_COUNT]; // the fastest round, per evaluation; negative for none
};

void measure_round(Cell& cell, const Case& c, int places, bool first) {
    for (int t = 0; t < TOOL_COUNT; ++t) {
        const Tool tool = Tool(t);
        if (first) {
            cell.micros[t] = -1;
            cell.n[t] = calibrate(tool, c, places);
        }
        if (cell.n[t] == 0) continue;
        const double s = time_tool(tool, c, places, cell.n[t]);
        if (s < 0) continue;
        const double micros = s / double(cell.n[t]) * 1e6;
        if (cell.micros[t] < 0 || micros < cell.micros[t]) cell.micros[t] = micros;
    }
}

std::string figure(double micros) {
    if (micros < 0) return "–";
    char buf[32];
    std::snprintf(buf, sizeof buf, micros >= 100 ? "%.0f" : micros >= 10 ? "%.1f" : "%.2f", micros);
    return buf;
}

std::string ratio(double a, double b) {
    if (a < 0 || b <= 0) return "–";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", a / b);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    const char* only = nullptr;
    int only_places = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc)
            only_places = std::atoi(argv[++i]);
        else if ((rounds = std::atoi(argv[i])) < 1) {
            std::fprintf(stderr, "usage: %s [rounds] [-f NAME] [-p PLACES]\n", argv[0]);
            return 2;
        }
    }
    evaluator_set_up();
    static Cell cells[CASE_COUNT][PLACE_COUNT];
    for (int r = 0; r < rounds; ++r) {
        for (int k = 1; k < CASE_COUNT; ++k) {
            if (only != nullptr && std::strcmp(CASES[k].name, only) != 0) continue;
            for (int j = 0; j < PLACE_COUNT; ++j)
                if (only_places == 0 || PLACES[j] == only_places)
                    measure_round(cells[k][j], CASES[k], PLACES[j], r == 0);
        }
        std::fprintf(stderr, "round %d of %d measured\n", r + 1, rounds);
    }
    std::printf(
        "Microseconds per evaluation, fastest of %d rounds; calc/tavix and gp/tavix above 1: "
        "tavix is faster\n\n",
        rounds);
    std::printf("| function | places |");
    for (const char* name : TOOL_NAMES)
        std::printf(" %s |", name);
    std::printf(" calc/tavix | gp/tavix | tavix/MPFR |\n|---|---:|");
    for (int t = 0; t < TOOL_COUNT + 3; ++t)
        std::printf("---:|");
    std::printf("\n");
    for (int k = 1; k < CASE_COUNT; ++k) {
        if (only != nullptr && std::strcmp(CASES[k].name, only) != 0) continue;
        for (int j = 0; j < PLACE_COUNT; ++j) {
            if (only_places != 0 && PLACES[j] != only_places) continue;
            const double* m = cells[k][j].micros;
            std::printf("| %s | %d |", CASES[k].name, PLACES[j]);
            for (int t = 0; t < TOOL_COUNT; ++t)
                std::printf(" %s |", figure(m[t]).c_str());
            std::printf(" %s | %s | %s |\n", ratio(m[CALC], m[TAVIX]).c_str(),
                        ratio(m[GP], m[TAVIX]).c_str(), ratio(m[TAVIX], m[MPFR]).c_str());
        }
    }
    return 0;
}
