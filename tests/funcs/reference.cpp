// The references of the function tests: bc -l with the functions it lacks, and distances in
// units of the last place.
#include "reference.h"

#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// as(1) and as(-1) are given as pi/2 and -pi/2 through a(1) = pi/4, because the general formula
// would divide by sqrt(0) there; ac relies on this too.
const char* const BC_EXTRA_FUNCTIONS =
    "define as(x) { if (x == 1) return 2*a(1); if (x == -1) return -2*a(1);"
    " return a(x/sqrt(1-x^2)); }\n"
    "define ac(x) { return 2*a(1) - as(x); }\n"
    "define t(x) { return s(x)/c(x); }\n"
    "define f(n) { auto i, r; r = 1; for (i = 2; i <= n; i++) r *= i; return r; }\n";

// An empty or short result is the only sign of failure, so its size must be compared with the
// expected count before it is indexed.
std::vector<std::string> bc_evaluate(const std::vector<std::string>& lines, int scale) {
    char script[] = "/tmp/tavix-bc-XXXXXX";
    const int fd = mkstemp(script);
    std::vector<std::string> out;
    if (fd < 0) return out;
    std::FILE* f = fdopen(fd, "w");
    std::fprintf(f, "%s", BC_EXTRA_FUNCTIONS);
    std::fprintf(f, "scale=%d\n", scale);
    for (const std::string& line : lines)
        std::fprintf(f, "%s\n", line.c_str());
    // Without quit, bc would go on to read standard input after the script.
    std::fprintf(f, "quit\n");
    std::fclose(f);
    // The zero line length keeps a long number on one line; bc would otherwise fold it with
    // backslashes and break the rule of one entry per value.
    const std::string command = std::string("BC_LINE_LENGTH=0 bc -l ") + script;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += char(c);
            }
        }
        pclose(pipe);
    }
    unlink(script);
    return out;
}

// x = text * 10^places, truncated towards zero.
static bool scaled_integer(mpz_t x, const std::string& text, int places) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;
    int fraction = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (fraction >= 0) return false;
            fraction = 0;
        } else if (c >= '0' && c <= '9') {
            if (fraction >= 0) {
                // Digits past `places` are dropped but the scan goes on, so a bad character after
                // them is still refused.
                if (fraction == places) continue;
                ++fraction;
            }
            digits += c;
        } else {
            return false;
        }
    }
    if (fraction < 0) fraction = 0;
    if (digits.empty() || mpz_set_str(x, digits.c_str(), 10) != 0) mpz_set_ui(x, 0);
    mpz_t scale;
    mpz_init(scale);
    // Pads to the full number of places: "-.25" at 4 places has digits 25 and fraction 2, giving
    // 25 * 10^2 and finally -2500.
    mpz_ui_pow_ui(scale, 10, unsigned(places - fraction));
    mpz_mul(x, x, scale);
    mpz_clear(scale);
    if (negative) mpz_neg(x, x);
    return true;
}

long units_apart(const std::string& a, const std::string& b, int places) {
    constexpr long SATURATED = 1000000000L;
    mpz_t x, y;
    mpz_inits(x, y, nullptr);
    // Starting saturated makes unreadable text count as far apart, never as equal.
    long result = SATURATED;
    if (scaled_integer(x, a, places) && scaled_integer(y, b, places)) {
        mpz_sub(x, x, y);
        mpz_abs(x, x);
        if (mpz_cmp_ui(x, SATURATED) < 0) result = long(mpz_get_ui(x));
    }
    mpz_clears(x, y, nullptr);
    return result;
}
