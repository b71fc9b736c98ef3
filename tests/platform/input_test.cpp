// Lines and keys read from a pipe: the end of input, an empty buffer, lines and keys sharing it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "stdin_pipe.h"

// Every case reads its input to the end, so nothing stays buffered for the next one.
struct Line {
    // The LINE_ code expected from one call of con_read_line. For LINE_EOF the text is not
    // compared; the buffer must then hold an empty string.
    int result;
    std::string text;
};

struct LineCase {
    const char* name;
    std::string input;
    // The size handed to con_read_line, with the closing NUL counted in: 128 has room for 127
    // bytes of text.
    int size;
    std::vector<Line> lines; // up to and including LINE_EOF
};

// The two sides of the limit for a buffer of 128. They stand above line_cases because objects of
// one source file are initialised in order, and the table copies them.
static const std::string a127(127, 'a');
static const std::string a128(128, 'a');

// A CR counts as part of the line end only right before the LF or the end of input, and then takes
// no room. A NUL is shown as ^@ and takes two bytes: 125 + 2 = 127 is full, so a second one is
// left out, yet the result stays LINE_HOLDS_NUL. Other text that does not fit gives LINE_TOO_LONG,
// even with a NUL in the line. A cut keeps characters whole: after 126 bytes one of three bytes is
// dropped entirely, after 124 it just fits.
static const LineCase line_cases[] = {
    {"127 bytes fit", a127 + "\n", 128, {{LINE_OK, a127}, {LINE_EOF, ""}}},
    {"128 bytes do not",
     a128 + "\nnext\n",
     128,
     {{LINE_TOO_LONG, a127}, {LINE_OK, "next"}, {LINE_EOF, ""}}},
    {"long line at the end",
     std::string(300, 'b'),
     128,
     {{LINE_TOO_LONG, std::string(127, 'b')}, {LINE_EOF, ""}}},
    {"crlf", "abc\r\ndef\n", 128, {{LINE_OK, "abc"}, {LINE_OK, "def"}, {LINE_EOF, ""}}},
    {"127 bytes and crlf fit", a127 + "\r\n", 128, {{LINE_OK, a127}, {LINE_EOF, ""}}},
    {"lone cr stays", "a\rb\n", 128, {{LINE_OK, "a\rb"}, {LINE_EOF, ""}}},
    {"cr cr lf", "a\r\r\n", 128, {{LINE_OK, "a\r"}, {LINE_EOF, ""}}},
    {"no final newline", "abc", 128, {{LINE_OK, "abc"}, {LINE_EOF, ""}}},
    {"cr at the end", "abc\r", 128, {{LINE_OK, "abc"}, {LINE_EOF, ""}}},
    {"empty input", "", 128, {{LINE_EOF, ""}}},
    {"empty lines", "\n\r\n", 128, {{LINE_OK, ""}, {LINE_OK, ""}, {LINE_EOF, ""}}},
    {"multibyte bytes unchanged",
     "\x82\x85\xe6\x95\xb0\n",
     128,
     {{LINE_OK, "\x82\x85\xe6\x95\xb0"}, {LINE_EOF, ""}}},
    {"one-byte buffer", "\na\n", 1, {{LINE_OK, ""}, {LINE_TOO_LONG, ""}, {LINE_EOF, ""}}},
    // the kept start of an overlong line ends between characters
    {"cut before a character of three bytes",
     std::string(126, 'a') + "\xe3\x81\x82\n",
     128,
     {{LINE_TOO_LONG, std::string(126, 'a')}, {LINE_EOF, ""}}},
    {"cut after a whole character",
     std::string(124, 'a') + "\xe3\x81\x82" + "b\n",
     128,
     {{LINE_TOO_LONG, std::string(124, 'a') + "\xe3\x81\x82"}, {LINE_EOF, ""}}},
    {"nul bytes shown",
     std::string("1+1\0"
                 "2+2\n\0\n",
                 9),
     128,
     {{LINE_HOLDS_NUL, "1+1^@2+2"}, {LINE_HOLDS_NUL, "^@"}, {LINE_EOF, ""}}},
    {"nul shown up to the buffer's end",
     std::string(125, 'a') + std::string("\0\0\n", 3),
     128,
     {{LINE_HOLDS_NUL, std::string(125, 'a') + "^@"}, {LINE_EOF, ""}}},
    {"nul in an overlong line",
     std::string("\0", 1) + a128 + "\n",
     128,
     {{LINE_TOO_LONG, "^@" + std::string(125, 'a')}, {LINE_EOF, ""}}},
    {"exactly full small buffer",
     "abc\nabcd\n",
     4,
     {{LINE_OK, "abc"}, {LINE_TOO_LONG, "abc"}, {LINE_EOF, ""}}},
    {"cr counts when inside", "ab\rc\n", 4, {{LINE_TOO_LONG, "ab\r"}, {LINE_EOF, ""}}},
    {"longer than the input buffer",
     std::string(10000, 'x') + "\nok\n",
     128,
     {{LINE_TOO_LONG, std::string(127, 'x')}, {LINE_OK, "ok"}, {LINE_EOF, ""}}},
};

static constexpr int GUARD = 16;
// Not zero, so that a NUL written one place too far is noticed as well.
static constexpr char GUARD_BYTE = '\x5a';

TEST(ReadLine, ReadsLinesFromAPipe) {
    for (const LineCase& c : line_cases) {
        StdinPipe pipe(c.input);
        for (const Line& expected : c.lines) {
            // Filled anew for each read, so text from the line before cannot pass for the result
            // of this one.
            std::vector<char> buf(c.size + GUARD, GUARD_BYTE);
            int result = con_read_line(buf.data(), c.size);
            EXPECT_EQ(result, expected.result) << c.name;
            if (result == LINE_OK || result == LINE_TOO_LONG || result == LINE_HOLDS_NUL) {
                // The comparison stops at the first NUL in the buffer, which is the end of the
                // text because a NUL in the input arrives as ^@.
                EXPECT_EQ(std::string(buf.data()), expected.text) << c.name;
            } else {
                EXPECT_EQ(buf[0], '\0') << c.name;
            }
            for (int i = c.size; i < c.size + GUARD; i++) {
                // Stops the test at the first overrun, since the reads after it would only repeat
                // the message.
                ASSERT_EQ(buf[i], GUARD_BYTE) << "written past the buffer: " << c.name;
            }
        }
    }
}

TEST(ReadLine, EndOfInputRepeats) {
    StdinPipe pipe("");
    char buf[8];
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_EOF);
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_EOF);
}

// With size 0 there is not even room for the closing NUL, so nothing may be written. The result is
// LINE_TOO_LONG, but unlike an overlong line, whose rest is thrown away, this one stays to be
// read.
TEST(ReadLine, RefusesAnEmptyBuffer) {
    StdinPipe pipe("abc\n");
    char guard = GUARD_BYTE;
    EXPECT_EQ(con_read_line(&guard, 0), LINE_TOO_LONG);
    EXPECT_EQ(guard, GUARD_BYTE);
    char buf[8];
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_OK); // the line was left in place
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_EOF);
}

struct KeyCase {
    const char* name;
    std::string input;
    std::vector<int> keys; // up to and including KEY_END_OF_INPUT
};

// Keys treat CR and LF each as Enter, so "\r\n" gives 13 twice, where a line read takes the pair
// as one end. A sequence gives one code, known or not, and one cut off by the end of input still
// gives KEY_IGNORED before KEY_END_OF_INPUT.
static const KeyCase key_cases[] = {
    {"plain bytes", "c x", {'c', ' ', 'x', KEY_END_OF_INPUT}},
    {"mapped bytes", "\x7f\r\n\x08", {8, 13, 13, 8, KEY_END_OF_INPUT}},
    {"sequences",
     "a\x1b[C\x1b[D\x1b[3~\x1b[2~\x1b[21~b",
     {'a', KEY_RIGHT, KEY_LEFT, KEY_DELETE, KEY_INSERT, KEY_F10, 'b', KEY_END_OF_INPUT}},
    {"unknown sequence swallowed",
     "\x1b[A\x1b[15~z",
     {KEY_IGNORED, KEY_IGNORED, 'z', KEY_END_OF_INPUT}},
    {"escape at the end", "\x1b", {27, KEY_END_OF_INPUT}},
    {"sequence cut by the end", "\x1b[1;", {KEY_IGNORED, KEY_END_OF_INPUT}},
    {"nothing", "", {KEY_END_OF_INPUT, KEY_END_OF_INPUT}},
};

TEST(ReadKey, ReadsKeysFromAPipe) {
    for (const KeyCase& c : key_cases) {
        StdinPipe pipe(c.input);
        // One read for each expected code. A byte of a sequence that came through as a key of its
        // own would shift all the codes after it.
        for (int expected : c.keys)
            EXPECT_EQ(con_read_key(), expected) << c.name;
    }
}

// Both readers must draw on the same buffered bytes. Reading "first" may already have fetched the
// rest, and the key read has to stop right after the D of its sequence, or the second line would
// lose its start.
TEST(ReadKey, LinesAndKeysShareTheInput) {
    StdinPipe pipe("first\nc\x1b[Dsecond\r\n");
    char buf[32];
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_OK);
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(con_read_key(), 'c');
    EXPECT_EQ(con_read_key(), KEY_LEFT);
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_OK);
    EXPECT_STREQ(buf, "second");
    EXPECT_EQ(con_read_line(buf, sizeof buf), LINE_EOF);
}

TEST(ReadKey, WaitKeyReturnsAtTheEnd) {
    StdinPipe pipe("k");
    // Uses up the k, so the next call meets the end of input.
    con_wait_key();
    con_wait_key(); // end of input: returns at once
    EXPECT_EQ(con_read_key(), KEY_END_OF_INPUT);
}
