// The conditions of a replay: the signs that decide, their subjects and their errors.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "arith/renop.h"
#include "macros/macros.h"
#include "macros_test_support.h"
#include "session/commands.h"
#include "session/messages.h"
#include "session/session.h"

// Checks the condition commands that decide whether a replay goes on. The fixture points the
// global session at these two static areas and fills a few memories. Its test method marks a
// replay as running, calls condition_command, reports the status under capture and hands back the
// status, the printed text and whether the queue header became 0. SetUp leaves the accumulator's
// contents alone, so a test that reads it sets it first.
static Word acc_area[ACCUMULATOR_WORDS];
static Word memory_area[MEMORY_REGION_WORDS];

static const std::string NOT_SET = "ｅｒｒｏｒ　値が設定されてません";
static const std::string BAD_NUMBER = "ｅｒｒｏｒ　指定番号の誤り";

// Memories a = 3, c = -1, d = 0, memory 100 = 5; b and the rest unset.
class Condition : public testing::Test {
  protected:
    void SetUp() override {
        // All-zero words mean unset. That differs from a stored zero: d is set to 0 below and can
        // be tested, while b stays unset and gives an error.
        std::memset(memory_area, 0, sizeof memory_area);
        session.acc = acc_area;
        session.memory_region = memory_area;
        session.memory_size = 100;
        // Numbers run below the count, so 259 is the highest memory number here.
        session.memory_count = 260;
        mp_set_long(memory_slot(1), 3, 0, 0);
        // The last argument is the sign: 1 with sign 1 gives c = -1.
        mp_set_long(memory_slot(3), 1, 0, 1);
        mp_set_long(memory_slot(4), 0, 0, 0);
        mp_set_long(memory_slot(100), 5, 0, 0);
        queue_clear(&session.queue);
        // With the position at 0, the header of the replay is words[0], the word that test sets
        // and examines.
        session.queue.pos = 0;
    }
    // The result, with a replay under way, and whether it was stopped.
    // The status, reported as the dispatcher reports it.
    Status test(int code, const char* arg, bool* stopped, std::string* shown) {
        // Set anew for each call, because a condition that stopped the replay in the previous call
        // left 0 here.
        session.queue.words[0] = -1;
        begin_capture();
        Status result = report(condition_command(arg, code));
        *shown = end_capture();
        *stopped = session.queue.words[0] == 0;
        return result;
    }
};

TEST_F(Condition, SignsDecide) {
    // subjects: a = 3 (positive), d = 0 (zero), c = -1 (negative)
    struct Case {
        int code;
        const char* positive;
        const char* zero;
        const char* negative;
    };
    // "0" means the replay goes on and "1" that it stops, so a condition that holds lets it
    // continue. CMD_GEZ goes on for 3 and 0 and stops for -1.
    const Case cases[] = {
        {CMD_GTZ, "0", "1", "1"}, {CMD_GEZ, "0", "0", "1"}, {CMD_EQZ, "1", "0", "1"},
        {CMD_LEZ, "1", "0", "0"}, {CMD_LTZ, "1", "1", "0"}, {CMD_NQZ, "0", "1", "0"},
    };
    for (const Case& c : cases) {
        // The blank before a shows that leading blanks are skipped.
        const char* subjects[] = {" a", "d", "c"};
        const char* expected[] = {c.positive, c.zero, c.negative};
        for (int i = 0; i < 3; ++i) {
            bool stopped = false;
            std::string shown;
            Status result = test(c.code, subjects[i], &stopped, &shown);
            EXPECT_EQ(result, expected[i][0] == '1' ? ST_STOPPED : ST_OK) << c.code << subjects[i];
            EXPECT_EQ(stopped, result == ST_STOPPED) << c.code << subjects[i];
            EXPECT_EQ(shown, "") << c.code << subjects[i];
        }
    }
}

TEST_F(Condition, SubjectsAndTheirErrors) {
    // A set zero in the accumulator tells the signs apart: CMD_GTZ stops on it and CMD_GEZ goes
    // on.
    mp_set_long(acc_area, 0, 0, 0);
    struct Case {
        int code;
        const char* arg;
        Status result;
        std::string shown;
    };
    // An empty argument, or one that starts at a bar or semicolon, tests the accumulator. 0 and
    // 260 lie outside the valid numbers, while 259 is valid but unset. "1x" is read as memory 1,
    // which holds 3, so CMD_GTZ goes on.
    const Case cases[] = {
        {CMD_GTZ, "", ST_STOPPED, ""},
        {CMD_GEZ, "", ST_OK, ""},
        {CMD_GTZ, "  | disp", ST_STOPPED, ""},
        {CMD_GTZ, "; x", ST_STOPPED, ""},
        {CMD_GEZ, "Z", ST_OK, ""},
        {CMD_GTZ, "100", ST_OK, ""},
        {CMD_GTZ, "1", ST_OK, ""},
        {CMD_GTZ, "1x", ST_OK, ""},
        {CMD_NQZ, "0", ST_BAD_NUMBER, BAD_NUMBER},
        {CMD_GTZ, "260", ST_BAD_NUMBER, BAD_NUMBER},
        {CMD_GTZ, "259", ST_SUBJECT_NOT_SET, NOT_SET},
        {CMD_EQZ, "b", ST_SUBJECT_NOT_SET, NOT_SET},
        {CMD_GTZ, "+", ST_BAD_NUMBER, BAD_NUMBER},
        {CMD_GTZ, "Y", ST_SUBJECT_NOT_SET, NOT_SET},
        {CMD_GTZ, "5000", ST_BAD_NUMBER, BAD_NUMBER},
    };
    for (const Case& c : cases) {
        bool stopped = false;
        std::string shown;
        EXPECT_EQ(test(c.code, c.arg, &stopped, &shown), c.result) << c.arg;
        EXPECT_EQ(shown, c.shown) << c.arg;
        EXPECT_EQ(stopped, c.result == ST_STOPPED) << c.arg; // an error does not stop the replay
    }
}

TEST_F(Condition, LettersBeyondTheMemoryCountAreBad) {
    session.memory_count = 20; // memories 1..19: "s" is 19, "t" is 20
    bool stopped = false;
    std::string shown;
    EXPECT_EQ(test(CMD_GTZ, "s", &stopped, &shown), ST_SUBJECT_NOT_SET);
    EXPECT_EQ(test(CMD_GTZ, "t", &stopped, &shown), ST_BAD_NUMBER);
    // Capture restarts with each call, so this is the text of the "t" call alone.
    EXPECT_EQ(shown, BAD_NUMBER);
}

TEST_F(Condition, AnUnsetAccumulatorIsReported) {
    // A first word of 0 marks the accumulator as unset, unlike the zero stored through mp_set_long
    // in the test of subjects.
    acc_area[0] = 0;
    bool stopped = false;
    std::string shown;
    EXPECT_EQ(test(CMD_GTZ, "", &stopped, &shown), ST_SUBJECT_NOT_SET);
    EXPECT_EQ(shown, NOT_SET);
    EXPECT_FALSE(stopped);
}
