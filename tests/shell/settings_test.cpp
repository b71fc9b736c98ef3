// The answers of the settings dialogues and the storage listing of memoryaddress.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "session/storage_plan.h"
#include "shell/commands.h"
#include "shell/shell.h"

TEST(IntegerAnswer, TakesWholeNumbersOnly) {
    const struct {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"2", true, 2},           {"  50 ", true, 50},
        {"-1", true, -1},         {"+7", true, 7},
        {"0", true, 0},           {"5.", true, 5},
        {"007", true, 7},         {"12 x", true, 12},
        {"2.5", false, 0},        {"0.0", false, 0},
        {"x", false, 0},          {"", false, 0},
        {" ", false, 0},          {"-", false, 0},
        {"1e3", false, 0},        {"4294967295", true, 4294967295},
        {"4294967296", false, 0},
    };
    for (const auto& c : cases) {
        long long value = 0;
        int n = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(integer_from_text(c.text, n, &value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// The listing with the start-up layout (word length 100): the library's areas, then the
// evaluator's, each as bytes from the block's start; chwrk and cfhwrk in an area of their own
// after the block, so that neither shows the 0 of an area never assigned.
TEST(MemoryAddress, ListsTheAreasInTheStartUpLayout) {
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr); // the key waits return at once
    console_set_encoding(TextEncoding::Utf8);
    ::testing::internal::CaptureStdout();
    start_session(0, nullptr);
    con_flush();
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    memoryaddress_command();
    con_flush();
    std::string out = ::testing::internal::GetCapturedStdout();

    // the constants of w = 100 words, the work area (at least the library's own size), the
    // six scratch numbers of 2w words, then the evaluator's 200, 200 and 800 words
    const unsigned long work = 2ul * (WORK_AREA_WORDS > 100 ? WORK_AREA_WORDS : 100);
    const unsigned long cwrk = 800 + work, evaluator = cwrk + 6 * 400;
    const struct {
        const char* name;
        unsigned long bytes;
    } block[] = {
        {"pai", 0},
        {"log2", 200},
        {"sqrt21", 400},
        {"tan16", 600},
        {"cwrk", cwrk},
        {"cwrk2", cwrk + 400},
        {"cwrk3", cwrk + 800},
        {"cwrk4", cwrk + 1200},
        {"cwrk5", cwrk + 1600},
        {"cwrk6", cwrk + 2000},
        {"cplx", 0},
        {"cplx2", 0},
        {"cplx3", 0},
        {"cplx4", 0},
    };
    std::string expected;
    char line[64];
    for (const auto& a : block) {
        std::snprintf(line, sizeof line, "\n%-20s - %8lu(%5lu:%5lu)", a.name, a.bytes, a.bytes / 16,
                      a.bytes % 16);
        expected += line;
    }
    ASSERT_EQ(out.substr(0, expected.size()), expected);
    size_t at = expected.size();
    for (const char* name : {"chwrk", "cfhwrk"}) {
        std::snprintf(line, sizeof line, "\n%-20s - ", name);
        EXPECT_EQ(out.substr(at, 24), line);
        unsigned long linear = 0, segment = 0, offset = 0;
        EXPECT_EQ(std::sscanf(out.c_str() + at + 24, "%8lu(%5lu:%5lu)", &linear, &segment, &offset),
                  3);
        EXPECT_EQ(linear, 16 * segment + offset);
        EXPECT_GE(linear, STORAGE_BLOCK_BYTES) << name;
        EXPECT_LT(linear, STORAGE_BLOCK_BYTES + 1024u) << name;
        at += 24 + 21;
    }
    std::string rest;
    for (const auto& a : {std::pair{"cfuncwrk", evaluator},
                          {"cfuncwrk2", evaluator + 400},
                          {"cfuncstarea", evaluator + 800}}) {
        std::snprintf(line, sizeof line, "\n%-20s - %8lu(%5lu:%5lu)", a.first, a.second,
                      a.second / 16, a.second % 16);
        rest += line;
    }
    rest += "\n prsize    =  512\n stacksize =  128\n cstacksize=  800";
    EXPECT_EQ(out.substr(at), rest);
}
