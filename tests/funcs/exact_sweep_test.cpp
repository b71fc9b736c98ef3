// The quick exact-truncation sweep: a few dozen seeded cases in every band of every function
// and operator; any case whose shown digits are not the true value truncated, or that gives
// a data error where the result can be held, fails its band with the expression, precision,
// display size, our digits and the true ones. bench/funcs runs the same bands in thousands.
#include <gtest/gtest.h>

#include "exact_sweep.h"

namespace {

constexpr long CASES_PER_BAND = 40;
constexpr std::uint64_t SEED = 20261220;
constexpr int SHOWN_FAILURES = 6;

class ExactSweep : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() { sweep_set_up(); }
};

TEST_P(ExactSweep, EveryShownDigitIsTheTruncatedTruth) {
    const int index = GetParam();
    const SweepBand& band = sweep_bands()[size_t(index)];
    SweepCell cell;
    sweep_run_band(band, index, CASES_PER_BAND, SEED, SHOWN_FAILURES, false, &cell);
    const long failed = cell.count[SV_OFF] + cell.count[SV_DATA_ERROR] + cell.count[SV_GUARD];
    std::string list;
    for (const std::string& f : cell.failures)
        list += "\n  " + f;
    EXPECT_EQ(failed, 0) << band.function << " " << band.label << ": " << cell.count[SV_OFF]
                         << " off (worst " << cell.worst << " units), " << cell.count[SV_DATA_ERROR]
                         << " data errors, " << cell.count[SV_GUARD] << " length guards of "
                         << cell.cases << list;
}

std::string band_name(const ::testing::TestParamInfo<int>& info) {
    const SweepBand& band = sweep_bands()[size_t(info.param)];
    std::string name = std::to_string(info.param) + "_";
    for (const char* p = band.function; *p; ++p)
        name += std::isalnum((unsigned char)*p) ? *p
                : *p == '+'                     ? 'p'
                : *p == '-'                     ? 'm'
                : *p == '*'                     ? 't'
                : *p == '/'                     ? 'd'
                                                : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Bands, ExactSweep, ::testing::Range(0, int(sweep_bands().size())),
                         band_name);

} // namespace
