// Decimal text to numbers and back, against GMP's decimal conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "reference.h"

using W = std::vector<Word>;

// The length passed on counts the closing NUL, so an empty text goes in with length 1, inside the
// range that ArgumentChecksAndCapacity checks.
static int from(Word* x, const char* text, int capacity = 107) {
    return mp_from_text(x, capacity, text, int(std::strlen(text)) + 1);
}

// The result is the number of words written, header included, or a negative error code. For
// refused text the word list stays empty.
struct FromCase {
    const char* text;
    int result;
    W words;
};

TEST(FromText, ListedCases) {
    mp_init();
    // In a header such as 0x7F82 the high byte is the exponent in seven bits (0x7F is -1), 0x80 is
    // the sign and the low bits are the mantissa length, 2. Decimals are filled up to whole groups
    // of eight, so 3.14 is stored as 314000000 = 0x12B74280 with exponent -1. A blank after the
    // digits ends the numeral: "12 x" is 12, while "12x" is refused.
    const FromCase cases[] = {
        {"0", 3, {0x0002, 0, 0}},
        {"3.14", 3, {0x7F02, 0x12B7, 0x4280}},
        {"-3.14", 3, {0x7F82, 0x12B7, 0x4280}},
        {"3.14-", 3, {0x7F82, 0x12B7, 0x4280}},
        {"  12  ", 3, {0x0002, 0, 12}},
        {"12 x", 3, {0x0002, 0, 12}},
        {".5", 3, {0x7F02, 0x02FA, 0xF080}},
        {"0.5", 3, {0x7F02, 0x02FA, 0xF080}},
        {"5.", 3, {0x0002, 0, 5}},
        {"0.000000001", 3, {0x7E02, 0x0098, 0x9680}},
        {"12-3", 3, {0x0082, 0, 120}},
        {"+7", 3, {0x0002, 0, 7}},
        {"12x", -7, {}},
        {"1.2.3", -7, {}},
        {"+-1", -7, {}},
        {"", -7, {}},
        {"   ", -7, {}},
        {"-", -7, {}},
    };
    for (const FromCase& c : cases) {
        Word x[110];
        // Filling with 0xEE makes every word 0xEEEE, so a refused text that still wrote a header
        // would show.
        std::memset(x, 0xEE, sizeof x);
        EXPECT_EQ(from(x, c.text), c.result) << "'" << c.text << "'";
        if (c.result > 0) {
            EXPECT_EQ(W(x, x + c.words.size()), c.words) << c.text;
        } else {
            EXPECT_EQ(x[0], 0xEEEE) << c.text; // unchanged
        }
    }
}

// Capacity and text length are each tried just outside their range, then the longest numeral that
// still fits is located.
TEST(FromText, ArgumentChecksAndCapacity) {
    Word x[110];
    EXPECT_EQ(mp_from_text(x, 2, "1", 1), -MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_from_text(x, 109, "1", 1), -MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_from_text(x, 10, "1", 0), -MP_BAD_ARGUMENT);
    EXPECT_EQ(mp_from_text(x, 10, "1", 513), -MP_BAD_ARGUMENT);
    // 506 nines need 106 mantissa words and are refused although a header plus 106 would equal the
    // capacity of 107. 505 nines need 105 words, which gives the result 106.
    std::string nines(506, '9');
    EXPECT_EQ(mp_from_text(x, 107, nines.c_str(), 506), -MP_TOO_LONG);
    nines.pop_back();
    EXPECT_EQ(mp_from_text(x, 107, nines.c_str(), 505), 106);
    // The 30 digits take 7 mantissa words and a header, more than the capacity of 6, so the
    // conversion has to stop before the guard words.
    Word guarded[12];
    std::memset(guarded, 0xEE, sizeof guarded);
    EXPECT_EQ(mp_from_text(guarded, 6, "123456789012345678901234567890", 30), -MP_TOO_LONG);
    for (int i = 6; i < 12; i++)
        EXPECT_EQ(guarded[i], 0xEEEE); // nothing past the capacity
    // 18 integer digits: a first group of 2 and two of 8
    ASSERT_EQ(from(x, "123456789012345678"), 5);
    Value v = value_of(x);
    EXPECT_EQ(v.mantissa.str(), "123456789012345678");
    EXPECT_EQ(v.exp, 0);
}

// Random numerals: the value is the digits as an integer, scaled to whole fraction groups.
TEST(FromText, RandomAgainstGmp) {
    // The fixed seed repeats the same numerals in every run, so a failure can be reproduced.
    Rng rng(5);
    for (int i = 0; i < 3000; i++) {
        int ni = rng.range(0, 200), nf = rng.range(0, 200);
        // A numeral without any digit would be refused, so at least one is forced.
        if (ni + nf == 0) ni = 1;
        std::string s;
        if (rng.below(3) == 0) s += '-';
        for (int k = 0; k < ni; k++)
            s += char('0' + rng.below(10));
        // Without decimals the point is still added half the time, which covers forms like "12.".
        bool point = nf > 0 || rng.below(2);
        if (point) s += '.';
        for (int k = 0; k < nf; k++)
            s += char('0' + rng.below(10));
        Word x[110];
        int r = from(x, s.c_str());
        std::string digits;
        for (char c : s)
            if (c >= '0' && c <= '9') digits += c;
        // Nine decimals make two groups: seven zeros are appended to the digits and the expected
        // exponent is -2.
        int groups = (nf + 7) / 8;
        digits += std::string(8 * groups - nf, '0');
        Z expect;
        mpz_set_str(expect.v, digits.c_str(), 10);
        // The reader writes at least two mantissa words, even for 0, so the smallest result is 3.
        int words = std::max(2, z_words(expect));
        if (words >= 106) {
            EXPECT_EQ(r, -MP_TOO_LONG);
            continue;
        }
        ASSERT_EQ(r, words + 1) << s;
        Value v = value_of(x);
        ASSERT_EQ(mpz_cmp(v.mantissa.v, expect.v), 0) << s;
        ASSERT_EQ(v.exp, -groups);
        // The sign follows the text even when all digits are zero: "-0" keeps its sign bit.
        ASSERT_EQ(v.negative, s[0] == '-');
    }
}

class ToText : public ::testing::Test {
  protected:
    // Converting uses up the number loaded here, so both helpers load it again before each
    // conversion.
    Word work[600];
    // Output starts 50 bytes in, which leaves a margin in front where a write before the given
    // buffer can be seen. The default size of 1000 leaves another 50 behind it.
    char buf[1100];
    void SetUp() override {
        mp_init();
        mp_set_work_area(work, 600);
    }
    // The converter returns the offset of the first character, which need not be 0, or a negative
    // value when it refuses.
    std::string fixed(const MpNumber* x, int size = 1000) {
        EXPECT_EQ(mp_load_work(x), MP_OK);
        int at = mp_work_to_text(buf + 50, size);
        return at < 0 ? "refused" : std::string(buf + 50 + at);
    }
    // Works like fixed(), with digits giving the number of places after the leading point.
    std::string sci(const MpNumber* x, int digits, int size = 511) {
        EXPECT_EQ(mp_load_work(x), MP_OK);
        int at = mp_work_to_sci_text(buf + 50, size, digits);
        return at < 0 ? "refused" : std::string(buf + 50 + at);
    }
};

// The value is mantissa * 10^(8 * exp). A negative exp shows all 8 * -exp decimals, trailing zeros
// included.
struct FixedCase {
    const char* mantissa;
    int exp, negative;
    const char* expect;
};

TEST_F(ToText, FixedListedCases) {
    const FixedCase cases[] = {
        {"314000000", -1, 0, "+3.14000000"},
        {"5", 0, 0, "+5"},
        {"5", 2, 0, "+50000000000000000"},
        {"5", -1, 0, "+0.00000005"},
        {"0", -2, 0, "+0.0000000000000000"},
        {"50000000", -1, 1, "-0.50000000"},
        {"5", -3, 0, "+0.000000000000000000000005"},
        {"0", 0, 1, "-0"},
        {"0", 2, 0, "+0"}, // a zero integer part is the single digit 0
        {"100000000", 0, 0, "+100000000"},
        {"123456789", -1, 0, "+1.23456789"},
    };
    for (const FixedCase& c : cases) {
        Z m;
        mpz_set_str(m.v, c.mantissa, 10);
        Word x[20];
        store_number(x, m, c.exp, c.negative, z_words(m));
        EXPECT_EQ(fixed(x), c.expect);
    }
    // The top mantissa word is zero, and it must not show up as leading zeros in the text.
    Word lead[3] = {0x0002, 0, 7};
    EXPECT_EQ(fixed(lead), "+7");
    EXPECT_EQ(work[3], 0); // the work area is used up
}

struct SciCase {
    const char* mantissa;
    int exp, negative, digits;
    const char* expect;
};

// A shown digit is a digit of the held number: the field ends at its unit even when fewer
// digits than asked are left; zeros at or above the unit (its own, or a zero's) stay.
TEST_F(ToText, SciListedCases) {
    const SciCase cases[] = {
        {"31415926535897932384626433832795028841971693993751058209749445923", -8, 0, 20,
         "+.31415926535897932384e+1"}, // the 21st digit dropped, not rounded
        {"123000", -1, 0, 5, "+.12300e-2"},
        {"0", -1, 0, 4, "+.0000e+0"},
        {"12345678901", 0, 1, 3, "-.123e+11"},
        {"123000", -1, 0, 9, "+.123000e-2"}, // 0.00123000 held to 10^-8
        {"12500000", -1, 0, 16, "+.12500000e+0"},
        {"5", 0, 0, 4, "+.5e+1"},
        {"5", 2, 0, 4, "+.5e+17"},
        {"1", -13, 0, 72, "+.1e-103"},
        {"0", -1, 1, 12, "-.00000000e+0"},
        {"0", 0, 0, 4, "+.0e+0"}, // one digit even when the unit is above it
        {"0", 100, 0, 72, "+.0e+0"},
    };
    for (const SciCase& c : cases) {
        Z m;
        mpz_set_str(m.v, c.mantissa, 10);
        Word x[40];
        store_number(x, m, c.exp, c.negative, z_words(m));
        EXPECT_EQ(sci(x, c.digits), c.expect) << c.mantissa << " e=" << c.exp;
    }
    Word zero[3] = {0x0002, 0, 0};
    EXPECT_EQ(sci(zero, 4), "+.0e+0");
    Word x[4] = {0x0001, 5};
    EXPECT_EQ(sci(x, 0), "refused");
    EXPECT_EQ(sci(x, 481), "refused");
}

TEST_F(ToText, RefusesWhatDoesNotFitAndWritesNothingBefore) {
    std::memset(buf, 'G', sizeof buf);
    Word x[4] = {0x0001, 5};
    // Even "+5" needs two characters and a terminator, so one byte is too small.
    EXPECT_EQ(fixed(x, 1), "refused");
    Word big[4] = {0x3F01, 5}; // 5 * 10^504
    EXPECT_EQ(fixed(big, 400), "refused");
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(buf[i], 'G');
    // 505 digits and the sign make 506 characters.
    EXPECT_EQ(fixed(big, 600).size(), 506u);
}

// Random numbers: the fixed text is GMP's decimal digits with the point placed by hand, the
// exponential text its leading digits.
TEST_F(ToText, RandomAgainstGmp) {
    Rng rng(11);
    for (int i = 0; i < 3000; i++) {
        int n = rng.range(1, 90), e = rng.range(-12, 3), neg = rng.below(2);
        std::vector<Word> w = rng.mantissa(n);
        Word x[100];
        store_words(x, w, e, neg);
        Z m;
        words_to_z(m, w.data(), n);
        std::string digits = m.str();
        std::string expect;
        if (e >= 0) {
            expect = digits + std::string(8 * e, '0');
            size_t nz = expect.find_first_not_of('0');
            expect = nz == std::string::npos ? "0" : expect.substr(nz);
        } else {
            size_t frac = size_t(-8 * e);
            if (digits.size() <= frac) digits = std::string(frac + 1 - digits.size(), '0') + digits;
            expect =
                digits.substr(0, digits.size() - frac) + "." + digits.substr(digits.size() - frac);
        }
        ASSERT_EQ(fixed(x), (neg ? "-" : "+") + expect);

        int d = rng.range(1, 120);
        std::string all = m.str();
        bool zero = mpz_sgn(m.v) == 0;
        int g = (d - 1) / 8 + 2, ee = e;
        while (int(all.size()) > 8 * g) { // whole groups dropped, never rounded
            all.resize(all.size() - 8);
            ee++;
        }
        // down to the unit and no further: a zero's zeros reach it, at least one is shown
        long held = zero ? std::max(1, -8 * e) : long(all.size());
        std::string field = zero ? std::string(std::min(long(d), held), '0') : all.substr(0, d);
        long exp10 = zero ? 0 : 8L * ee + long(all.size());
        std::string s = std::string(neg ? "-" : "+") + "." + field + "e" + (exp10 < 0 ? "-" : "+") +
                        std::to_string(exp10 < 0 ? -exp10 : exp10);
        ASSERT_EQ(sci(x, d), s);
    }
}
