// The dispatcher over a started session: the message of each handler result, the expression
// path with its display and assignment, end, and the length guard.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "platform/console.h"
#include "session/session.h"
#include "shell/commands.h"

static const std::string CANNOT_STORE = "ｅｒｒｏｒ　格納できません";
static const std::string NOT_SET = "ｅｒｒｏｒ　値が設定されてない";
static const std::string BAD_MEMORY = "ｅｒｒｏｒ　メモリ番号の誤り";
static const std::string BAD_ARGUMENT = "ｅｒｒｏｒ　引数の誤り";
static const std::string COMMAND_ERROR = " **** command error ***** ";
static const std::string DATA_ERROR = " **** data error ***** ";
static const std::string OVERFLOW = " **** overflow ****";
// Printed before the value of an expression when it is shown.
static const std::string LABEL = "数 値 ＝ ";

// The fixed text of a value at the start-up precision of 64 places.
static std::string fixed(const std::string& integer, const std::string& fraction = "") {
    // Pads the fraction with zeros and cuts it to 64 digits, so fixed("+3") is "+3." followed by
    // 64 zeros. The caller supplies the sign.
    return integer + "." + (fraction + std::string(64, '0')).substr(0, 64);
}

// Runs one command line and returns what it printed. The flush must come before the capture ends,
// or text still buffered would be missing from the result.
static std::string dispatch_captured(const char* command) {
    testing::internal::CaptureStdout();
    dispatch(command);
    con_flush();
    return testing::internal::GetCapturedStdout();
}

// The session is started once for the whole suite and shared by its tests, so SetUp puts back the
// state that a test may have changed. A test that alters another session field needs it added
// there.
class DispatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The capture keeps whatever the start prints out of the test log.
        testing::internal::CaptureStdout();
        start_session(0, nullptr);
        con_flush();
        testing::internal::GetCapturedStdout();
    }
    void SetUp() override {
        session.memory_size = 100;
        session.memory_count = 260;
        // Has to follow the two assignments, since it lays the table out from their values.
        layout_memory_table(session.memory_size, session.memory_count);
        session.single_command = '0';
        session.values_displayed = 0;
        session.acc_displays = 0;
        session.end_flag = false;
        // Makes the current value 0, so that a number left by an earlier test cannot reach this
        // one. It runs last because it needs the settings above, and with single_command '0' it
        // shows nothing.
        dispatch_captured("0");
    }
};

struct DispatchCase {
    const char* setup; // dispatched first, its output not looked at; "" for none
    // With '1' the value of an expression is printed, with '0' it is only computed: "1+2" gives
    // the labelled +3 or nothing. Errors are printed either way, as the two 1/0 rows show.
    char single_command;
    const char* command;
    std::string output;
};

// An empty line is silent, but a lone "|" is a command error. For commands that print a message,
// the output is compared whole, including any newline at its start. The rows that begin with a
// setup of 4 show that a function name alone, such as sqrt, works on the current value and gives
// +2, and that its name may be all small or all capital letters but not mixed.
static const DispatchCase dispatch_cases[] = {
    {"", '0', "get 0", BAD_MEMORY},
    {"", '0', "get", BAD_MEMORY},
    {"", '0', "get b", NOT_SET},
    {"", '0', "put", BAD_MEMORY},
    {"", '0', "put 0 0", BAD_MEMORY},
    {"", '0', "disp q", NOT_SET},
    {"", '0', "disp 5000", BAD_MEMORY},
    {"", '0', "dispn b", NOT_SET},
    {"", '0', "dispn 5000", BAD_MEMORY},
    {"", '0', "add", BAD_MEMORY},
    {"", '0', "subm 0", BAD_MEMORY},
    {"", '0', "divacm 5000", BAD_MEMORY},
    {"", '0', "round 101", BAD_ARGUMENT},
    {"", '0', "rnd x", BAD_ARGUMENT},
    {"", '0', "rup;", BAD_ARGUMENT},
    {"", '0', "rdw -", BAD_ARGUMENT},
    {"", '0', ": anything | 5", ""},
    {"", '0', "rem anything", ""},
    {"", '0', "", ""},
    {"", '0', "com", COMMAND_ERROR},
    {"", '0', "|", COMMAND_ERROR},
    {"", '0', "def 1+2", COMMAND_ERROR},
    {"", '0', "rtv", COMMAND_ERROR},
    {"", '0', "1/0", DATA_ERROR},
    {"", '1', "1/0", DATA_ERROR},
    {"", '0', "1+2", ""},
    {"", '1', "1+2", LABEL + fixed("+3")},
    {"", '1', "1+2|put a", LABEL + fixed("+3")},
    {"", '1', "=5", COMMAND_ERROR},
    {"", '1', "equal 5", COMMAND_ERROR},
    {"x = 4", '1', "x", LABEL + fixed("+4")},
    {"x equal 4", '1', "x", LABEL + fixed("+4")},
    {"x = 4", '1', "x = x * x", LABEL + fixed("+16")},
    {"x = 4", '1', "x = 1/0", DATA_ERROR},
    {"x = 4", '1', "x = ", COMMAND_ERROR},
    {"4", '1', "sqrt", LABEL + fixed("+2")},
    {"4", '1', "SQRT |", LABEL + fixed("+2")},
    {"4", '1', "sqrt;", LABEL + fixed("+2")},
    {"4", '1', "sqrtx", COMMAND_ERROR},
    {"4", '1', "Sqrt", COMMAND_ERROR},
    {"4", '0', "disp", fixed("+4")},
    {"c = 4", '0', "disp c", "ﾒﾓﾘ(c) = " + fixed("+4")},
    // each remaining command reaches its own handler
    {"", '0', "cr", "\n"},
    {"", '0', "\"quoted\" rest", "quoted"},
    {"", '0', "'single", "single"},
    {"", '0', "openr", "ｅｒｒｏｒ　オープンできません"},
    {"", '0', "closer", "ｅｒｒｏｒ　オープンされていません"},
    {"", '0', "closel", "ｅｒｒｏｒ　オープンされていません"},
    {"", '0', "closex", "ｅｒｒｏｒ　定義されてません"},
    {"", '0', "dispx", "ｅｒｒｏｒ　定義されてません"},
    {"", '0', "savex all", "\nｅｒｒｏｒ　セ－ブ対象の関数がない"},
    {"", '0', "dispc", "ｅｒｒｏｒ　該当の関数はありません"},
    {"", '0', "delc", "ｅｒｒｏｒ　該当の関数はありません"},
    {"", '0', "exe 1", "ｅｒｒｏｒ　該当の関数はありません"},
    {"", '0', "gtz q", "ｅｒｒｏｒ　値が設定されてません"},
    {"", '0', "nqz 0", "ｅｒｒｏｒ　指定番号の誤り"},
    {"", '0', "gez", ""},
};

// Takes the running session and its reset from DispatchTest, and the row from the parameter
// interface.
class DispatchTableTest : public DispatchTest,
                          public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTableTest, PrintsTheMessageOfTheResult) {
    const DispatchCase& c = GetParam();
    if (c.setup[0] != '\0') dispatch_captured(c.setup);
    // Set only after the setup command, which therefore runs with the '0' from SetUp and shows no
    // value.
    session.single_command = c.single_command;
    EXPECT_EQ(dispatch_captured(c.command), c.output) << c.command;
}

INSTANTIATE_TEST_SUITE_P(Commands, DispatchTableTest, ::testing::ValuesIn(dispatch_cases));

TEST_F(DispatchTest, DispOnALineThatShowedAValueBeginsALineOfItsOwn) {
    dispatch_captured("4");
    // Marks the line as already holding a value. The table's plain "disp" row, where this is 0,
    // expects the same text without the newline in front.
    session.values_displayed = 1;
    EXPECT_EQ(dispatch_captured("disp"), "\n" + fixed("+4"));
}

TEST_F(DispatchTest, InfShowsTheStatusDisplay) {
    std::string output = dispatch_captured("inf");
    // Comparing the position with 0 ties the text to the start of the output; what follows the two
    // numbers is left open.
    EXPECT_EQ(output.find("\n" + std::string(67, '-') + "\n 計算精度 = 64 表示桁数 = 72"), 0u)
        << output;
}

TEST_F(DispatchTest, HelpGetsTheTextAfterItsName) {
    std::string output = dispatch_captured("help put");
    EXPECT_NE(output.find("put a c"), std::string::npos) << output;
    // The absence of another command's name shows that the help was narrowed to the one asked for.
    EXPECT_EQ(output.find("addacm"), std::string::npos) << output;
}

TEST_F(DispatchTest, EndSetsTheEndFlagSilently) {
    // The expression after the bar leaves no output either.
    EXPECT_EQ(dispatch_captured("end | 1+2"), "");
    EXPECT_TRUE(session.end_flag);
}

TEST_F(DispatchTest, AValueTooLongForItsMemoryIsNotAssigned) {
    session.memory_size = 50;
    // Half the size and twice the count of SetUp's table, so the product stays 26000.
    session.memory_count = 520;
    // The test means nothing unless the new layout was accepted, so it stops here if it was not.
    ASSERT_TRUE(layout_memory_table(session.memory_size, session.memory_count));
    dispatch_captured("x = 7");
    session.single_command = '0';
    // Reported even with single_command '0', where a successful assignment prints nothing.
    EXPECT_EQ(dispatch_captured("x = 10^300"), OVERFLOW);
    session.single_command = '1';
    // Still the value from before: the refused assignment did not touch x.
    EXPECT_EQ(dispatch_captured("x"), LABEL + fixed("+7"));
}

TEST_F(DispatchTest, TheLengthGuardAbandonsOnlyTheCommand) {
    dispatch_captured("10^1000");
    dispatch_captured("put 50");
    // every command meets its own error before the calculator's limit: a low limit stands
    // for a runaway length
    mp_set_limit(20);
    std::string output = dispatch_captured("(1/3)*(1/3)");
    mp_set_limit(LENGTH_LIMIT);
    const std::string message = "\nｅｒｒｏｒ　演算の桁数が制限を超えました";
    ASSERT_GE(output.size(), message.size());
    EXPECT_EQ(output.substr(output.size() - message.size()), message);
    // the dump came through the console, with the mantissa's place in the storage block
    EXPECT_TRUE(std::regex_search(output, std::regex("^[0-9a-f]{4}:[0-9a-f]{4} -- [0-9a-f]{4} ")))
        << output;
    EXPECT_NE(output.find("\r\n length="), std::string::npos) << output;
    EXPECT_EQ(dispatch_captured("dispn 50"), "+.1" + std::string(71, '0') + "e+1001");
    session.single_command = '1';
    EXPECT_EQ(dispatch_captured("1+2"), LABEL + fixed("+3"));
}
