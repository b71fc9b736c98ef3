// exe: the queue it builds, what it refuses, and the plan it shows.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "macros/macros.h"
#include "macros/store.h"
#include "macros_test_support.h"
#include "session/messages.h"
#include "session/session.h"

using Pairs = std::vector<std::pair<int, int>>;

static const std::string CANNOT_EXPAND = "ｅｒｒｏｒ　関数を展開できません";
static const std::string NONE = "ｅｒｒｏｒ　該当の関数はありません";
static const std::string RULE = "\n --------------------------------------------------------";
static const std::string QUESTION = "\n 処理を中断するときは'x',続けるときは'c'を入力してください";
static const std::string GO_ON = "・・続けます";
static const std::string STOP = "・・中断します";

// Function i holds the text f followed by its number, which the plan prints, so a wrong lookup
// would show.
static void store_functions(int count) {
    store_clear();
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(store_define(("f" + std::to_string(i)).c_str()), STORE_OK);
}

// The position counts pairs, not words: position 5 puts the header at words 10 and 11.
static void clear_queue(int position) {
    queue_clear(&session.queue);
    session.queue.pos = position;
}

// The pairs after the header at the queue position, up to the end pair.
static Pairs queued_pairs() {
    Pairs pairs;
    // Pair p lies at words 2p (function number) and 2p + 1 (repeat count). A function number of 0
    // ends the list.
    for (int p = session.queue.pos + 1; p <= QUEUE_PAIRS && session.queue.words[2 * p] != 0; ++p)
        pairs.emplace_back(session.queue.words[2 * p], session.queue.words[2 * p + 1]);
    return pairs;
}

// Word 0 of the header is -1 for a running replay and 0 for a stopped one; word 1 is the number of
// rounds.
static int header_word(int i) {
    return session.queue.words[2 * session.queue.pos + i];
}

// The status, reported as the dispatcher reports it.
static Status run_exe(const char* arg, const std::string& keys, std::string* shown) {
    // The keys must be in place before the call, since exe asks its question before it returns.
    feed_keys(keys);
    begin_capture();
    Status result = report(exe_command(arg));
    *shown = end_capture();
    return result;
}

TEST(Exe, BuildsTheQueue) {
    struct Case {
        const char* arg;
        Pairs pairs;
        int rounds;
    };
    // "2:2 3 | 2" queues function 2 twice and function 3 once, for 2 rounds. A repeated range is
    // written out pass by pass, so "1-3:2" becomes six pairs with count 1, whereas the one-number
    // range "2-2:3" stays one pair with count 3. Zero rounds are accepted, and words after the
    // round count are ignored.
    const Case cases[] = {
        {"2:2 3 | 2", {{2, 2}, {3, 1}}, 2},
        {"1-3:2", {{1, 1}, {2, 1}, {3, 1}, {1, 1}, {2, 1}, {3, 1}}, 1},
        {"2-2:3", {{2, 3}}, 1},
        {"2:3", {{2, 3}}, 1},
        {"  1   4 ", {{1, 1}, {4, 1}}, 1},
        {"1-4", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 1},
        {"01:02", {{1, 2}}, 1},
        {"1|3", {{1, 1}}, 3},
        {"1 | 0", {{1, 1}}, 0},
        {"1 | 9999", {{1, 1}}, 9999},
        {"1 | 12 rest", {{1, 1}}, 12},
        {"4:999", {{4, 999}}, 1},
        {"4:1000", {{4, 1000}}, 1},
    };
    for (const Case& c : cases) {
        store_functions(4);
        clear_queue(0);
        std::string shown;
        EXPECT_EQ(run_exe(c.arg, "c", &shown), ST_OK) << c.arg;
        EXPECT_EQ(queued_pairs(), c.pairs) << c.arg;
        EXPECT_EQ(header_word(0), -1) << c.arg;
        EXPECT_EQ(header_word(1), c.rounds) << c.arg;
    }
}

TEST(Exe, RefusesWhatItCannotExpandOrFind) {
    struct Case {
        const char* arg;
        Status result;
    };
    // A list that breaks the syntax or its limits cannot be expanded; a well-formed one that names
    // an unstored function is not found. "12345" has too many digits and is the first kind, "1000"
    // is the second. An absent or non-numeric round count, as in "1 |" and "1 | x", also gives the
    // second.
    const Case cases[] = {
        {"3-1", ST_CANNOT_EXPAND},     {"0", ST_CANNOT_EXPAND},
        {"1:0", ST_CANNOT_EXPAND},     {"1,2", ST_CANNOT_EXPAND},
        {"", ST_CANNOT_EXPAND},        {"   ", ST_CANNOT_EXPAND},
        {"| 2", ST_CANNOT_EXPAND},     {"1-", ST_CANNOT_EXPAND},
        {"1:", ST_CANNOT_EXPAND},      {":2", ST_CANNOT_EXPAND},
        {"1-2-3", ST_CANNOT_EXPAND},   {"1:2:3", ST_CANNOT_EXPAND},
        {"a", ST_CANNOT_EXPAND},       {"1a", ST_CANNOT_EXPAND},
        {"12345", ST_CANNOT_EXPAND},   {"1:12345", ST_CANNOT_EXPAND},
        {"1-12345", ST_CANNOT_EXPAND}, {"1 | 12345", ST_CANNOT_EXPAND},
        {"1:9999", ST_CANNOT_EXPAND},  {"1-9999", ST_CANNOT_EXPAND},
        {"5", ST_NO_SUCH_FUNCTION},    {"1 5", ST_NO_SUCH_FUNCTION},
        {"1-5", ST_NO_SUCH_FUNCTION},  {"1 | x", ST_NO_SUCH_FUNCTION},
        {"1 |", ST_NO_SUCH_FUNCTION},  {"1000", ST_NO_SUCH_FUNCTION},
    };
    for (const Case& c : cases) {
        store_functions(4);
        clear_queue(0);
        session.queue.words[0] = -1; // a replay under way is stopped
        std::string shown;
        EXPECT_EQ(run_exe(c.arg, "", &shown), c.result) << c.arg;
        EXPECT_EQ(shown, c.result == ST_CANNOT_EXPAND ? CANNOT_EXPAND : NONE) << c.arg;
        // A refused exe inside a replay has to end that replay, or its remaining functions would
        // still run.
        EXPECT_EQ(session.queue.words[0], 0) << c.arg;
    }
}

TEST(Exe, EmptyStoreFindsNothing) {
    store_clear();
    clear_queue(0);
    std::string shown;
    EXPECT_EQ(run_exe("1", "", &shown), ST_NO_SUCH_FUNCTION);
    EXPECT_EQ(shown, NONE);
}

TEST(Exe, ShowsThePlanAndAsks) {
    store_functions(4);
    clear_queue(0);
    // Both fields start with stale values, so the checks below prove that exe resets them.
    session.single_command = '1';
    session.queue.rounds_started = 7;
    std::string shown;
    // q, X and C are passed over without asking again; the lower-case c is what goes on.
    EXPECT_EQ(run_exe("2:2 3 | 2", "qXCc", &shown), ST_OK);
    EXPECT_EQ(shown, RULE + "\n 関数(2) 回数-2 <f2>\n 関数(3) 回数-1 <f3>" +
                         "\n -------------------- 繰返回数(2) --------------------" + QUESTION +
                         GO_ON);
    EXPECT_EQ(session.single_command, '0');
    EXPECT_EQ(session.queue.rounds_started, 0);
    EXPECT_EQ(header_word(0), -1);
}

TEST(Exe, XAtThePlanRunsNothing) {
    store_functions(4);
    clear_queue(0);
    std::string shown;
    EXPECT_EQ(run_exe("1", "x", &shown), ST_OK);
    EXPECT_EQ(shown.substr(shown.size() - STOP.size()), STOP);
    // The status is still ST_OK; the header word alone tells that nothing will run.
    EXPECT_EQ(header_word(0), 0);
}

TEST(Exe, EndOfInputAtThePlanStopsAsXDoes) {
    store_functions(4);
    clear_queue(0);
    std::string shown;
    run_exe("1", "", &shown);
    // Without this the question would wait for a key that cannot come.
    EXPECT_EQ(header_word(0), 0);
    EXPECT_EQ(shown.substr(shown.size() - STOP.size()), STOP);
}

TEST(Exe, TakesTheRoundCountAwayFromTheLine) {
    store_functions(4);
    clear_queue(0);
    char line[] = "exe 1 | 2 | disp";
    // rest points just behind the first bar, where the next command of the line would start. exe
    // reads the 2 there as its round count and clears rest, so neither 2 nor disp is run as a
    // command.
    session.rest = line + 7;
    std::string shown;
    run_exe(line + 3, "c", &shown);
    EXPECT_EQ(session.rest, nullptr);
}

TEST(Exe, NinetyNinePairsFitAndAHundredDoNot) {
    store_functions(100);
    clear_queue(0);
    std::string shown;
    EXPECT_EQ(run_exe("1-99", "c", &shown), ST_OK);
    EXPECT_EQ(queued_pairs().size(), 99u);
    // The header takes pair 0 and the functions pairs 1 to 99, so pair 100 is left as the end.
    EXPECT_EQ(session.queue.words[2 * 100], 0); // the always-zero pair ends the list
    clear_queue(0);
    EXPECT_EQ(run_exe("1-100", "", &shown), ST_CANNOT_EXPAND);
    EXPECT_EQ(shown, CANNOT_EXPAND);
    clear_queue(0);
    // The limit holds for the whole list, not for one range: 99 pairs and one more item are too
    // many.
    EXPECT_EQ(run_exe("1-99 1", "", &shown), ST_CANNOT_EXPAND);
}

TEST(Exe, DuringAReplayTheListStartsAtTheQueuePosition) {
    store_functions(100);
    // With the header at pair 5 the list may use pairs 6 to 99, which is 94; a 95th would take the
    // end pair.
    clear_queue(5);
    session.queue.words[0] = -1;
    session.queue.words[1] = 3;
    std::string shown;
    EXPECT_EQ(run_exe("1-94", "c", &shown), ST_OK);
    EXPECT_EQ(queued_pairs().size(), 94u);
    EXPECT_EQ(session.queue.words[0], -1); // before the position nothing changes
    EXPECT_EQ(session.queue.words[1], 3);
    clear_queue(5);
    EXPECT_EQ(run_exe("1-95", "", &shown), ST_CANNOT_EXPAND);
}

// Each "1:999" takes 6 bytes of the 512 with its blank; 13 must stay free after each.
static std::string repeated_items(int count, const std::string& tail) {
    std::string arg;
    for (int i = 0; i < count; ++i)
        arg += "1:999 ";
    return arg + tail;
}

TEST(Exe, ExpansionKeepsToTheWorkBuffer) {
    store_functions(9);
    struct Case {
        std::string arg;
        Status result;
    };
    // 83 items use 498 of the 512 bytes and leave 14, enough for the 13 that must stay free; 84
    // items leave 8. "1-9:26" needs 26 * 18 = 468 bytes, so it passes the buffer and fails at the
    // queue. "1000-1098" takes 99 * 5 = 495 bytes and fails only because function 1000 is not
    // stored.
    const Case cases[] = {
        {repeated_items(83, ""), ST_OK},
        {repeated_items(84, ""), ST_CANNOT_EXPAND},
        {repeated_items(83, "|" + std::string(10, ' ') + "2"), ST_OK},            // 498 + 12 bytes
        {repeated_items(83, "|" + std::string(11, ' ') + "2"), ST_CANNOT_EXPAND}, // 498 + 13 bytes
        {"1-9:26", ST_CANNOT_EXPAND},       // expands to 234 pairs, more than the queue holds
        {"1-9:30", ST_CANNOT_EXPAND},       // 30 passes of 18 bytes do not fit
        {"1000-1098", ST_NO_SUCH_FUNCTION}, // 99 numbers of 4 digits fit the buffer
    };
    for (const Case& c : cases) {
        clear_queue(0);
        std::string shown;
        EXPECT_EQ(run_exe(c.arg.c_str(), "c", &shown), c.result) << c.arg;
    }
}

TEST(Exe, PlanPagesAfterTwentyLines) {
    store_functions(30);
    clear_queue(0);
    std::string shown;
    // k answers the page wait and c the question at the end; were the wait not made, k would just
    // be passed over there, so the text below is what proves it.
    EXPECT_EQ(run_exe("1-21", "kc", &shown), ST_OK);
    std::string expected = RULE;
    for (int i = 1; i <= 21; ++i) {
        expected += "\n 関数(" + std::to_string(i) + ") 回数-1 <f" + std::to_string(i) + ">";
        // The wait comes after the 20th function line, with the rule at the top not counted.
        if (i == 20) expected += "\n・・・・何かキーを押して下さい ・・・・・";
    }
    expected += "\n -------------------- 繰返回数(1) --------------------" + QUESTION + GO_ON;
    EXPECT_EQ(shown, expected);
}

TEST(Pause, AsksUntilXOrC) {
    struct Case {
        const char* keys;
        int header;
        std::string answer;
    };
    // Capitals and other keys are ignored and the question is not printed again. The byte 0x03 and
    // the end of input both stop, as x does.
    const Case cases[] = {{"c", -1, GO_ON}, {"x", 0, STOP},    {"XCqc", -1, GO_ON},
                          {"Cqx", 0, STOP}, {"\x03", 0, STOP}, {"", 0, STOP}};
    for (const Case& c : cases) {
        clear_queue(0);
        session.queue.words[0] = -1;
        feed_keys(c.keys);
        begin_capture();
        pause_command();
        EXPECT_EQ(end_capture(), QUESTION + c.answer) << c.keys;
        EXPECT_EQ(session.queue.words[0], c.header) << c.keys;
    }
}

TEST(Pause, StopReplaySetsTheWordAtTheQueuePosition) {
    clear_queue(3);
    // Position 3 puts the header at words 6 and 7. stop_replay clears the first and must leave the
    // round count in the second.
    session.queue.words[6] = 2;
    session.queue.words[7] = 5;
    stop_replay();
    EXPECT_EQ(session.queue.words[6], 0);
    EXPECT_EQ(session.queue.words[7], 5);
}
