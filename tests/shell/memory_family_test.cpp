// The memory arithmetic over a started session, against GMP's exact rationals: a product or
// quotient that would reach the length guard is the command's memory error, never the
// guard's dump; a memory power is the power at the precision, or that error.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../expr/expr_fixture.h"
#include "platform/console.h"
#include "session/commands.h"
#include "session/session.h"
#include "shell/commands.h"
#include "shell/shell.h"

namespace {

const std::string DUMP = "length=";
const std::string GUARD_MESSAGE = "演算の桁数が制限を超えました";

std::string memory_error(int k) {
    return "演算エラー ﾒﾓﾘ(" + std::to_string(k) + ")";
}

// The commands of a line, each dispatched as the main loop hands it on; their output.
std::string run(const std::string& line) {
    testing::internal::CaptureStdout();
    for (std::size_t from = 0; from <= line.size();) {
        const std::size_t bar = line.find('|', from);
        const std::size_t end = bar == std::string::npos ? line.size() : bar;
        dispatch(line.substr(from, end - from).c_str());
        from = end + 1;
    }
    con_flush();
    return testing::internal::GetCapturedStdout();
}

mpz_class ten_to(unsigned digits) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, digits);
    return p;
}

// A mantissa of exactly `words` words, 5555 5555 ... 5555.
mpz_class long_mantissa(int words) {
    return ((mpz_class(1) << (16 * words)) - 1) / 3;
}

std::vector<Word> words_of(const MpNumber* x) {
    return std::vector<Word>(x, x + mp_length(x));
}

class MemoryFamily : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();
        start_session(0, nullptr, true);
        con_flush();
        testing::internal::GetCapturedStdout();
    }
    void SetUp() override {
        session.single_command = '0';
        use(8, 100);
    }
    static void use(int precision, int memory_size) {
        session.precision = precision;
        load_constants_telling(false);
        con_flush();
        ASSERT_TRUE(layout_memory_table(memory_size, memory_count_for_size(memory_size)));
    }
    static void hold(int k, const mpz_class& m, int e) { store_number(memory_slot(k), m, e); }
};

// Operations whose product or quotient passes the length limit: each fails for its memory
// and leaves the memory and the accumulator as they were.
struct PastTheGuard {
    const char* label;
    int memory_words, memory_exp; // memory 1 (0 words: the integer 1)
    int acc_words, acc_exp;       // the accumulator (0 words: the integer 0)
    const char* command;
};

TEST_F(MemoryFamily, AnOperationPastTheLengthLimitIsTheMemorysError) {
    const PastTheGuard cases[] = {
        {"product into the accumulator", 98, -50, 112, -50, "mulacm 1"},
        {"product into the memory", 150, -50, 60, -50, "mul 1"},
        {"product rescaled past every power", 0, 125, 0, 125, "mul 1"},
        {"memory times its number", 197, -50, 1, -50, "mulm 1"},
        {"dividend brought up for the accumulator", 5, -50, 120, -50, "divacm 1"},
        {"dividend brought up for the memory", 120, -50, 1, -50, "div 1"},
        {"memory over its number", 120, 0, 1, -50, "divm 1"},
        {"zeroth power as the memory over itself", 120, -50, 0, -50, "power 1"},
    };
    for (const PastTheGuard& c : cases) {
        use(50, 509);
        hold(1, c.memory_words ? long_mantissa(c.memory_words) : 1, c.memory_exp);
        store_number(session.acc, c.acc_words ? long_mantissa(c.acc_words) : 0, c.acc_exp);
        if (c.acc_words == 0 && c.memory_words == 0) store_number(session.acc, 1, c.acc_exp);
        const std::vector<Word> memory = words_of(memory_slot(1)), acc = words_of(session.acc);
        const std::string output = run(c.command);
        EXPECT_NE(output.find(memory_error(1)), std::string::npos) << c.label << ": " << output;
        EXPECT_EQ(output.find(DUMP), std::string::npos) << c.label;
        EXPECT_EQ(output.find(GUARD_MESSAGE), std::string::npos) << c.label;
        EXPECT_EQ(words_of(memory_slot(1)), memory) << c.label;
        EXPECT_EQ(words_of(session.acc), acc) << c.label;
    }
}

// The lines of a session that reached the dump: the second product is too long.
TEST_F(MemoryFamily, ARepeatedProductMeetsTheMemoryErrorAndKeepsTheAccumulator) {
    use(50, 100);
    const std::string a =
        "1234567890123456789012345678901234567890123456789012345678901234567890.123456789";
    run("a=" + a);
    run("a=a+1/3");
    run("b=a|get b");
    const mpq_class held = value_of(memory_slot(1));
    EXPECT_EQ(held, cut(decimal(a) + mpq_class(1, 3), -50));
    EXPECT_EQ(run("mulacm 1"), "");
    const mpq_class square = cut(held * held, -50);
    EXPECT_EQ(value_of(session.acc), square);
    for (int i = 0; i < 2; ++i) {
        const std::string output = run("mulacm 1");
        EXPECT_NE(output.find(memory_error(1)), std::string::npos) << output;
        EXPECT_EQ(output.find(DUMP), std::string::npos) << output;
        EXPECT_EQ(value_of(session.acc), square);
    }
}

// Products and quotients just within the limit are made, exact truncations at the precision.
TEST_F(MemoryFamily, AnOperationWithinTheLimitIsTheTruncatedValue) {
    use(50, 509);
    const mpz_class m = long_mantissa(98), n = long_mantissa(98);
    hold(1, m, -50);
    store_number(session.acc, n, -50);
    const mpq_class x = value_of(memory_slot(1)), y = value_of(session.acc);
    EXPECT_EQ(run("mulacm 1"), "");
    EXPECT_EQ(value_of(session.acc), cut(x * y, -50));
    store_number(session.acc, 7, -50);
    EXPECT_EQ(run("div 1"), "");
    EXPECT_EQ(value_of(memory_slot(1)), cut(x / mpq_class(7, ten_to(400)), -50));
}

// base^n at the precision's exponent -8, exactly.
mpq_class power_at_precision(const mpq_class& base, int n) {
    mpq_class v = 1;
    for (int i = 0; i < (n < 0 ? -n : n); ++i)
        v *= base;
    return cut(n < 0 ? mpq_class(1 / v) : v, -8);
}

struct MemoryPower {
    int memory_size;
    const char* base; // into memory 1
    const char* exponent;
    const char* command;
    const char* numerator; // base = numerator / denominator
    unsigned long denominator;
    int n;       // the power the value must be, of base (0: a memory error is expected)
    bool in_acc; // the result is the accumulator's, not memory 1's
};

// A power too long for the precision in W words was kept at a coarser exponent: digits lost
// without a word. It is the power at the precision, or the memory error.
TEST_F(MemoryFamily, AMemoryPowerIsThePowerAtThePrecisionOrTheMemorysError) {
    const MemoryPower cases[] = {
        {509, "1.5", "3000", "power 1", "3", 2, 3000, false}, // 124 words: fits a memory of 509
        {509, "1.5", "-1200", "power 1", "3", 2, -1200, false},
        {509, "2.25", "1500.5", "power 1", "3", 2, 3001, false}, // through the logarithm
        {509, "1.5", "2800", "poweracm 1", "3", 2, 2800, true},
        {509, "2", "3000", "power 1", "2", 1, 0, false},    // 201 words at 64 places
        {100, "2", "2000", "power 1", "2", 1, 0, false},    // 139 words: past the memory
        {100, "2", "1000", "power 1", "2", 1, 1000, false}, // 77 words
        {509, "-1.5", "2999", "power 1", "-3", 2, 2999, false},
    };
    for (const MemoryPower& c : cases) {
        use(8, c.memory_size);
        // power: memory 1 = memory 1 ^ accumulator; poweracm: accumulator ^ memory 1
        run(std::string(c.in_acc ? c.exponent : c.base) + "|put 1");
        run(c.in_acc ? c.base : c.exponent);
        const std::vector<Word> before = words_of(memory_slot(1));
        const std::string output = run(c.command);
        const std::string label = std::string(c.base) + " " + c.command + " " + c.exponent;
        if (c.n == 0) {
            EXPECT_NE(output.find(memory_error(1)), std::string::npos) << label;
            EXPECT_EQ(words_of(memory_slot(1)), before) << label;
            continue;
        }
        EXPECT_EQ(output, "") << label;
        const mpq_class base(mpz_class(c.numerator), mpz_class(c.denominator));
        const MpNumber* result = c.in_acc ? session.acc : memory_slot(1);
        EXPECT_EQ(value_of(result), power_at_precision(base, c.n)) << label;
        EXPECT_EQ(mp_exponent(result), -8) << label;
    }
}

// powerm raises memory k to the power k: memory 3 to the cube, at the precision.
TEST_F(MemoryFamily, PowermIsThePowerAtThePrecision) {
    use(8, 509);
    run("1.5|put 1 3");
    EXPECT_EQ(run("powerm 1 3"), "");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(value_of(memory_slot(k)), power_at_precision(mpq_class(3, 2), k)) << k;
}

} // namespace
