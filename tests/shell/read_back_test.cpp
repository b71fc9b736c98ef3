// What tavix shows can be typed back: every recorded everyday result, in its shown form and
// in its plain form (-p), read at the same settings, shows the same text again. At dispsize
// 464 the shown texts must be the recorded ones (checked against bc when they were recorded);
// the smaller display sizes bring the exponential form in.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/recorded_results.h"

#include "support/test_support.h"

namespace {

constexpr std::size_t COMMAND_LINE_MAX = 127;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The script's output lines, tavix run with the settings on the lines given; errors fail.
std::vector<std::string> run_script(const std::string& settings, const std::string& lines) {
    ScratchDirectory scratch("read_back");
    TavixRun how;
    how.args = settings + " -f -";
    how.errors = "errors.txt";
    EXPECT_EQ(run_tavix(TAVIX_PATH, scratch.path(), lines, how), 0) << settings;
    EXPECT_EQ(scratch.read("errors.txt"), "") << settings;
    return lines_of(scratch.read("console.out"));
}

// A shown or plain number (sign, digits, a point, perhaps e and an exponent) as a rational.
mpq_class value_of_text(const std::string& text) {
    std::size_t e = text.find('e');
    std::string numeral = text.substr(0, e);
    long exponent = e == std::string::npos ? 0 : std::stol(text.substr(e + 1));
    std::string digits;
    long fraction = 0;
    bool after_point = false;
    for (char c : numeral) {
        if (c == '.') {
            after_point = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            fraction += after_point ? 1 : 0;
        }
    }
    mpz_class ten_power;
    long shift = exponent - fraction;
    mpz_ui_pow_ui(ten_power.get_mpz_t(), 10,
                  static_cast<unsigned long>(shift < 0 ? -shift : shift));
    mpq_class value(mpz_class(digits, 10));
    value = shift < 0 ? mpq_class(value / ten_power) : mpq_class(value * ten_power);
    value.canonicalize();
    return numeral[0] == '-' ? mpq_class(-value) : value;
}

// The value truncated toward zero at `places` decimal places.
mpq_class cut_to_places(const mpq_class& value, int places) {
    mpz_class unit;
    mpz_ui_pow_ui(unit.get_mpz_t(), 10, static_cast<unsigned long>(places));
    mpz_class scaled = value.get_num() * unit / value.get_den(); // truncates toward zero
    mpq_class cut(scaled, unit);
    cut.canonicalize();
    return cut;
}

struct Setting {
    int precision;
    int dispsize;
};

class ReadBack : public ::testing::TestWithParam<Setting> {};

TEST_P(ReadBack, ShownAndPlainFormsGiveTheShownValue) {
    const Setting s = GetParam();
    const std::vector<Recorded> cases = recorded_at(TAVIX_MODERATE_RESULTS, s.precision);
    ASSERT_FALSE(cases.empty());
    std::vector<std::string> expressions;
    for (const Recorded& c : cases)
        expressions.push_back(c.expression);
    const std::string settings =
        "--scale " + std::to_string(s.precision) + " --dispsize " + std::to_string(s.dispsize);
    const std::vector<std::string> shown = run_script(settings, joined(expressions));
    const std::vector<std::string> plain = run_script(settings + " -p", joined(expressions));
    ASSERT_EQ(shown.size(), cases.size());
    ASSERT_EQ(plain.size(), cases.size());
    bool exponential = false;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (s.dispsize == 464) {
            EXPECT_EQ(shown[i], cases[i].shown) << cases[i].expression;
        }
        ASSERT_LE(shown[i].size(), COMMAND_LINE_MAX) << shown[i];
        EXPECT_NE(plain[i][0], '+') << plain[i];
        exponential = exponential || shown[i].find('e') != std::string::npos;
    }
    if (s.dispsize < 8 * s.precision) {
        EXPECT_TRUE(exponential);
    }
    // A literal is held at the precision's unit: 5040 typed back shows +5040.00000000 where
    // fact 7, an integer, showed +5040, and abs shows its argument's places, which a literal
    // is cut to the precision. So the value is compared, by GMP, with the shown value cut
    // there; the exponential form comes back as it was, text and all.
    const std::vector<std::string> from_shown = run_script(settings, joined(shown));
    const std::vector<std::string> from_plain = run_script(settings, joined(plain));
    ASSERT_EQ(from_shown.size(), cases.size());
    ASSERT_EQ(from_plain.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const mpq_class value = value_of_text(shown[i]);
        EXPECT_EQ(value_of_text(plain[i]), value) << shown[i] << " as " << plain[i];
        const mpq_class kept = cut_to_places(value, 8 * s.precision);
        EXPECT_EQ(value_of_text(from_shown[i]), kept) << shown[i] << " gave " << from_shown[i];
        EXPECT_EQ(value_of_text(from_plain[i]), kept) << plain[i] << " gave " << from_plain[i];
        if (shown[i].find('e') != std::string::npos && kept == value) {
            EXPECT_EQ(from_shown[i], shown[i]) << cases[i].expression;
        }
    }
}

// At precision 50 and dispsize 464 a value has 400 places: no command line holds it.
INSTANTIATE_TEST_SUITE_P(Settings, ReadBack,
                         ::testing::Values(Setting{1, 464}, Setting{8, 464}, Setting{8, 16},
                                           Setting{50, 72}, Setting{50, 16}, Setting{1, 16}));

} // namespace
