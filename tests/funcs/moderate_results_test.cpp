// Moderate-range results (arguments below 100, results below 10^4) of every function and
// operator, run through the real tavix at precisions 1, 8 and 50 with dispsize 464: the shown
// text must stay as recorded, digit for digit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/recorded_results.h"

namespace {

// The console output of tavix on the typed input, cut at its prompts.
std::vector<std::string> prompt_segments(const std::string& input) {
    std::string pattern = ::testing::TempDir() + "tavix_moderate_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    const std::string dir = pattern + "/";
    std::ofstream(dir + "typed.in", std::ios::binary) << input;
    const std::string command =
        "cd '" + dir + "' && LC_ALL=C.UTF-8 '" TAVIX_PATH "' < typed.in > console.out 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream out(dir + "console.out", std::ios::binary);
    std::stringstream whole;
    whole << out.rdbuf();
    const std::string text = whole.str();
    const std::string prompt = "[コマンド]";
    std::vector<std::string> segments;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(prompt, from)) != std::string::npos;) {
        segments.push_back(text.substr(from, at - from));
        from = at + prompt.size();
    }
    segments.push_back(text.substr(from));
    return segments;
}

class ModerateResults : public ::testing::TestWithParam<int> {};

TEST_P(ModerateResults, ShowTheRecordedDigits) {
    const int precision = GetParam();
    const std::vector<Recorded> cases = recorded_at(TAVIX_MODERATE_RESULTS, precision);
    ASSERT_FALSE(cases.empty()) << "no recorded cases at precision " << precision;
    std::string input = "scale\n" + std::to_string(precision) + "\ndispsize\n464\n";
    for (const Recorded& c : cases)
        input += c.expression + "\n";
    const std::vector<std::string> segments = prompt_segments(input);
    // Before the first prompt the banner, then the two dialogues, then one per expression.
    constexpr std::size_t FIRST = 3;
    ASSERT_GE(segments.size(), FIRST + cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(segments[FIRST + i], "数 値 ＝ " + cases[i].shown + "\n")
            << "precision " << precision << ": " << cases[i].expression;
}

INSTANTIATE_TEST_SUITE_P(Precisions, ModerateResults, ::testing::Values(1, 8, 50));

} // namespace
