// Output to files and the console: the encodings, long texts written whole, failed writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/console.h"

// Everything written to f so far.
static std::string contents(std::FILE* f) {
    std::fflush(f);
    // A stream open for both writing and reading needs a flush or a repositioning between the two;
    // this also takes the reading back to the first byte.
    std::rewind(f);
    std::string text;
    // An int, so that a byte of 0xff is not mistaken for the end of the file.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        text += static_cast<char>(c);
    return text;
}

class OutputTest : public ::testing::Test {
  protected:
    // The temporary file is removed by the library when TearDown closes it.
    void SetUp() override { file_ = std::tmpfile(); }
    void TearDown() override {
        std::fclose(file_);
        // The encoding outlives a test, and FileTextsInUtf8 sets none of its own, so it is put
        // back here.
        console_set_encoding(TextEncoding::Utf8);
    }
    std::FILE* file_;
};

TEST_F(OutputTest, FileTextsInShiftJis) {
    console_set_encoding(TextEncoding::ShiftJis);
    EXPECT_TRUE(file_print(file_, "ｅｒｒｏｒ　"));
    // Only the format text is converted. The %s argument is already in the output encoding and
    // passes through unchanged: 82 85 goes in and 82 85 comes out.
    EXPECT_TRUE(file_printf(file_, "\nﾒﾓﾘ(%d) = %s", 12, "\x82\x85"));
    EXPECT_TRUE(file_write_bytes(file_, "\x90\x94", 2));
    EXPECT_EQ(contents(file_), "\x82\x85\x82\x92\x82\x92\x82\x8f\x82\x92\x81\x40"
                               "\n\xd2\xd3\xd8(12) = \x82\x85"
                               "\x90\x94");
}

TEST_F(OutputTest, FileTextsInUtf8) {
    EXPECT_TRUE(file_print(file_, "数 値 ＝ "));
    EXPECT_TRUE(file_printf(file_, "ﾒﾓﾘ(%c) = %s", 'a', "数"));
    EXPECT_EQ(contents(file_), "数 値 ＝ ﾒﾓﾘ(a) = 数");
}

TEST_F(OutputTest, LongTextIsWrittenWhole) {
    console_set_encoding(TextEncoding::ShiftJis);
    std::string text;
    std::string expected;
    // Each round adds 4 bytes of UTF-8 and expects 3 of Shift_JIS, so 12000 bytes become 9000.
    // Text converted in pieces must not lose or split a character at a seam.
    for (int i = 0; i < 3000; i++) {
        text += "数a";
        expected += "\x90\x94"
                    "a";
    }
    EXPECT_TRUE(file_print(file_, text.c_str()));
    EXPECT_EQ(contents(file_), expected);
}

TEST_F(OutputTest, LongArgumentIsWrittenWhole) {
    std::string digits(9000, '7');
    EXPECT_TRUE(file_printf(file_, "<%s>", digits.c_str()));
    EXPECT_EQ(contents(file_), "<" + digits + ">");
}

TEST(OutputFailure, ReportsAFailedWrite) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Without a buffer the write fails inside the call being tested; otherwise the error could
    // stay hidden until a later flush.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_FALSE(file_print(full, "abc"));
    EXPECT_FALSE(file_printf(full, "%d", 42));
    EXPECT_FALSE(file_write_bytes(full, "abc", 3));
    console_set_encoding(TextEncoding::ShiftJis);
    EXPECT_FALSE(file_print(full, "数"));
    // No fixture resets the encoding for this test.
    console_set_encoding(TextEncoding::Utf8);
    std::fclose(full);
}

// Standard output goes to a temporary file for one test.
class ConsoleOutputTest : public OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        // Text still buffered belongs to the real output and must leave before the descriptor is
        // switched.
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    void TearDown() override {
        // Flushed before the descriptor is restored, or the rest of the test's text would land on
        // the real output.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        OutputTest::TearDown();
    }
    int saved_;
};

TEST_F(ConsoleOutputTest, WritesToStandardOutput) {
    console_set_encoding(TextEncoding::ShiftJis);
    con_print("\n[コマンド]");
    con_printf("%s=%d", "\x82\x85", 5);
    con_write_bytes("ab", 2);
    con_putc('\b');
    // contents flushes only file_, not stdout's own buffer, so this has to come first.
    con_flush();
    EXPECT_EQ(contents(file_), "\n[\x83\x52\x83\x7d\x83\x93\x83\x68]\x82\x85=5ab\b");
}
