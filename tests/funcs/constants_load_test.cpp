// Loading the constants as the calculator does: a Ctrl-C or the length guard during the load
// or its checks, or constants left from a coarser precision, leave no unchecked constant.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "expr/expr.h"
#include "funcs/funcs.h"
#include "platform/terminal.h"
#include "session/storage_plan.h"
#include "support/test_support.h"

static Word block[32768];
static unsigned char byte_stack[256];

static std::string built_constants() {
    std::ifstream in(TAVIX_CONSTANTS, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ConstantsLoad : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"tavix_constants"};
    void SetUp() override {
        ASSERT_NE(mp_setup(block, 100), nullptr);
        ASSERT_NE(expr_setup(funcs_areas.cwrk6 + 200, 100, 800, byte_stack, 128), nullptr);
        mp_set_limit(200);
        ASSERT_TRUE(scratch.enter());
        terminal_init();
    }
    void TearDown() override { interrupt_clear(); }
    void write_constants(const std::string& bytes) {
        std::ofstream(CONSTANTS_FILE_NAME, std::ios::binary) << bytes;
    }
};

static bool all_set() {
    return funcs_areas.pai[0] != 0 && funcs_areas.log2[0] != 0 && funcs_areas.sqrt21[0] != 0 &&
           funcs_areas.tan16[0] != 0;
}

TEST_F(ConstantsLoad, AnIntactFileLoadsAtEveryPrecision) {
    write_constants(built_constants());
    for (int a = -1; a >= -51; a--) {
        EXPECT_EQ(load_usable_constants(a), FUNC_OK) << a;
        EXPECT_TRUE(all_set()) << a;
        EXPECT_EQ(mp_exponent(funcs_areas.pai), a);
    }
}

TEST_F(ConstantsLoad, ACtrlCDuringTheLoadIsLetGoAndLeavesNothingUnchecked) {
    write_constants(built_constants());
    raise(SIGINT); // pending: the first product of the load gives up
    ASSERT_TRUE(interrupt_pending());
    EXPECT_NO_THROW(load_usable_constants(-9));
    EXPECT_FALSE(interrupt_pending());
    EXPECT_EQ(load_usable_constants(-51), FUNC_OK); // the next load is whole again
    EXPECT_TRUE(all_set());
}

TEST_F(ConstantsLoad, ConstantsLeftCoarserThanTheNewPrecisionAreDropped) {
    write_constants(built_constants());
    ASSERT_EQ(load_usable_constants(-9), FUNC_OK);
    write_constants(built_constants().substr(0, 204)); // pi alone now
    EXPECT_EQ(load_usable_constants(-51), FUNC_CONSTANTS_MISSING);
    // pi cannot be checked without tan(pi/16), the others are held at -9 only
    EXPECT_FALSE(funcs_areas.pai[0] != 0 || funcs_areas.log2[0] != 0 ||
                 funcs_areas.sqrt21[0] != 0 || funcs_areas.tan16[0] != 0);
}

TEST_F(ConstantsLoad, ARecordThatTripsTheLengthGuardEndsTheLoad) {
    // key 101, a long-form number of 197 mantissa words at exponent -120: cutting it to the
    // working exponent makes a product the length guard stops
    std::string record = {101, 0};
    const Word header[2] = {static_cast<Word>(0x8000 | (-120 & 0x7FFF)), 197};
    for (Word w : header)
        record += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
    for (int i = 0; i < 197; i++)
        record += {'\x55', '\x55'};
    write_constants(record + built_constants());
    EXPECT_NO_THROW(EXPECT_EQ(load_usable_constants(-51), FUNC_CONSTANTS_MISSING));
    EXPECT_EQ(funcs_areas.pai[0], 0);
}

// The four constants from bc -l, 55 groups after the point: right, but not the built file's
// records.
static std::string constants_from_bc() {
    std::FILE* p = popen("echo 'scale=460; 4*a(1); l(2); sqrt(2)-1; sqrt(4+2*sqrt(2))-sqrt(2)-1'"
                         " | BC_LINE_LENGTH=0 bc -l",
                         "r");
    std::string file;
    char line[1024];
    for (int key = 101; p != nullptr && std::fgets(line, sizeof line, p) != nullptr; key++) {
        std::string text = line;
        text = text.substr(0, text.find('.') + 1 + 8 * 55);
        Word number[120];
        const int words = mp_from_text(number, 108, text.c_str(), int(text.size()));
        if (words < 3) break;
        for (Word w : {Word(key)})
            file += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
        for (int i = 0; i < words; i++)
            file += {static_cast<char>(number[i] & 0xFF), static_cast<char>(number[i] >> 8)};
    }
    if (p != nullptr) pclose(p);
    return file;
}

TEST_F(ConstantsLoad, ARightFileThatIsNotTheBuiltOneIsCheckedAndKept) {
    write_constants(constants_from_bc());
    for (int a : {-1, -9, -51}) {
        EXPECT_EQ(load_usable_constants(a), FUNC_OK) << a;
        EXPECT_TRUE(all_set()) << a;
    }
}

// A value cut from a record of the built file is spared the checks of pi and ln 2 only while
// it is the value that was cut: changed in place, it is checked in full.
TEST_F(ConstantsLoad, AValueChangedSinceTheLoadIsCheckedInFull) {
    write_constants(built_constants());
    for (MpNumber** place : {&funcs_areas.pai, &funcs_areas.log2}) {
        ASSERT_EQ(load_usable_constants(-51), FUNC_OK);
        Word* m = mp_mantissa(*place);
        m[mp_read_header(*place).length / 2] ^= 0x0100; // a digit about 200 places in
        EXPECT_EQ(drop_unusable_constants(-51), 1);
        EXPECT_EQ((*place)[0], 0);
    }
}
