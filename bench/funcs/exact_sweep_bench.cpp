// The full exact-truncation sweep: 5,000 seeded cases in every band of every function and
// operator (tests/funcs/exact_sweep.cpp draws and checks them), printed as a table of
// function x band -> exact, refused (a data error where the result cannot be held: right),
// off (with the largest distance in units of the last shown digit), data error, length guard,
// then the first failing cases of each cell.
//   funcs_exact_sweep [divisor] [-f TEXT] [-p K/N] [-v]
// divisor: run 5,000 / divisor cases per band; -f: only the bands whose function or band
// contains TEXT; -p: only the bands K, K + N, K + 2N, ... (parallel runs); -v: the failing
// cases with every digit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_sweep.h"

namespace {

constexpr long FULL_CASES = 5000;
constexpr std::uint64_t SEED = 20261220;
constexpr int LISTED_FAILURES = 3;

bool selected(const SweepBand& b, int index, const char* only, int part, int parts) {
    if (index % parts != part) return false;
    return only == nullptr || std::strstr(b.function, only) != nullptr ||
           std::strstr(b.label, only) != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    long cases = FULL_CASES;
    const char* only = nullptr;
    int part = 0, parts = 1;
    bool whole = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            whole = true;
        } else if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d/%d", &part, &parts) != 2 || parts < 1 || part < 0 ||
                part >= parts) {
                std::fprintf(stderr, "-p wants K/N with 0 <= K < N\n");
                return 2;
            }
        } else {
            const long divisor = std::atol(argv[i]);
            if (divisor < 1) {
                std::fprintf(stderr, "usage: %s [divisor] [-f TEXT] [-p K/N] [-v]\n", argv[0]);
                return 2;
            }
            cases = FULL_CASES / divisor > 0 ? FULL_CASES / divisor : 1;
        }
    }
    sweep_set_up();
    const std::vector<SweepBand>& bands = sweep_bands();
    std::printf("%ld cases per band, seed %llu; off: largest distance in units of the last shown "
                "digit\n\n",
                cases, (unsigned long long)SEED);
    std::printf(
        "| function | band | cases | exact | refused | off | worst | data error | guard |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    std::string failures;
    long total[5] = {}, all = 0;
    for (int i = 0; i < int(bands.size()); ++i) {
        const SweepBand& b = bands[size_t(i)];
        if (!selected(b, i, only, part, parts)) continue;
        SweepCell cell;
        sweep_run_band(b, i, cases, SEED, LISTED_FAILURES, whole, &cell);
        std::printf("| %s | %s | %ld | %ld | %ld | %ld | %ld | %ld | %ld |\n", b.function, b.label,
                    cell.cases, cell.count[SV_EXACT], cell.count[SV_REFUSED], cell.count[SV_OFF],
                    cell.worst, cell.count[SV_DATA_ERROR], cell.count[SV_GUARD]);
        std::fflush(stdout);
        for (int v = 0; v < 5; ++v)
            total[v] += cell.count[v];
        all += cell.cases;
        if (!cell.failures.empty()) {
            failures += std::string("\n") + b.function + " " + b.label + ":\n";
            for (const std::string& f : cell.failures)
                failures += "  " + f + "\n";
        }
    }
    std::printf(
        "\n%ld cases: %ld exact, %ld refused, %ld off, %ld data errors, %ld length guards\n", all,
        total[SV_EXACT], total[SV_REFUSED], total[SV_OFF], total[SV_DATA_ERROR], total[SV_GUARD]);
    if (!failures.empty()) std::printf("\nFirst failing cases per cell:\n%s", failures.c_str());
    return 0;
}
