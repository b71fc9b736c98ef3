// The text encodings: program texts in Shift-JIS or UTF-8, cuts at character boundaries, widths,
// the encoding taken from the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string>

#include "platform/console.h"

// Shift-JIS bytes as the iconv tool gives them for code page 932.
struct ShiftJisCase {
    const char* utf8;
    std::string bytes;
};

// ASCII and newlines pass unchanged, full-width characters take two bytes and half-width katakana
// one. A character without a Shift-JIS form becomes a single "?", even though it takes four bytes
// in UTF-8.
static const ShiftJisCase shift_jis_cases[] = {
    {"ｅｒｒｏｒ　", "\x82\x85\x82\x92\x82\x92\x82\x8f\x82\x92\x81\x40"},
    {"ﾒﾓﾘ", "\xd2\xd3\xd8"},
    {"\n[コマンド]", "\n[\x83\x52\x83\x7d\x83\x93\x83\x68]"},
    {"数 値 ＝ ", "\x90\x94 \x92\x6c \x81\x81 "},
    {"\n＝＝ｒｅｎｏｐプログラムライブラリ",
     "\n\x81\x81\x81\x81\x82\x92\x82\x85\x82\x8e\x82\x8f\x82\x90\x83\x76\x83\x8d\x83\x4f\x83"
     "\x89\x83\x80\x83\x89\x83\x43\x83\x75\x83\x89\x83\x8a"},
    {" **** data error ***** ", " **** data error ***** "},
    {"", ""},
    {"😀x", "?x"}, // no such character in code page 932
};

class EncodingTest : public ::testing::Test {
  protected:
    // The encoding is global to the process. googletest runs this even after a failed ASSERT, so
    // no test leaves Shift-JIS behind for the next one.
    void TearDown() override { console_set_encoding(TextEncoding::Utf8); }
};

TEST_F(EncodingTest, ConvertsProgramTextsToShiftJis) {
    console_set_encoding(TextEncoding::ShiftJis);
    for (const ShiftJisCase& c : shift_jis_cases) {
        char out[128];
        // The size passed in counts the closing NUL, while the result does not, which is why
        // out[n] is the terminator.
        int n = encode_program_text(c.utf8, out, sizeof out);
        EXPECT_EQ(std::string(out, n), c.bytes) << c.utf8;
        EXPECT_EQ(out[n], '\0') << c.utf8;
    }
}

TEST_F(EncodingTest, Utf8KeepsTheText) {
    char out[64];
    int n = encode_program_text("ｅｒｒｏｒ　数値", out, sizeof out);
    EXPECT_STREQ(out, "ｅｒｒｏｒ　数値");
    EXPECT_EQ(n, static_cast<int>(std::strlen("ｅｒｒｏｒ　数値")));
}

struct CutCase {
    TextEncoding encoding;
    const char* utf8;
    // The whole buffer, so one byte less is left for the text.
    int size;
    std::string bytes;
};

// "数値" takes 6 bytes: a buffer of 7 holds it all, one of 6 leaves room for 5 and so for one
// character, and one of 3 leaves 2 and so for none. In Shift-JIS "ｅｒ" is 4 bytes and needs a
// buffer of 5.
static const CutCase cut_cases[] = {
    {TextEncoding::Utf8, "数値", 7, "数値"},
    {TextEncoding::Utf8, "数値", 6, "数"},
    {TextEncoding::Utf8, "数値", 4, "数"},
    {TextEncoding::Utf8, "数値", 3, ""},
    {TextEncoding::Utf8, "ab", 1, ""},
    {TextEncoding::ShiftJis, "ｅｒ", 5, "\x82\x85\x82\x92"},
    {TextEncoding::ShiftJis, "ｅｒ", 4, "\x82\x85"},
    {TextEncoding::ShiftJis, "ｅｒ", 3, "\x82\x85"},
    {TextEncoding::ShiftJis, "ｅｒ", 2, ""},
    {TextEncoding::ShiftJis, "aﾒb", 3, "a\xd2"},
};

TEST_F(EncodingTest, CutsAtACharacterBoundary) {
    for (const CutCase& c : cut_cases) {
        console_set_encoding(c.encoding);
        char out[16];
        // Fills the buffer with a known byte, so that a write at or beyond the given size shows up
        // in the loop below.
        std::memset(out, 'X', sizeof out);
        int n = encode_program_text(c.utf8, out, c.size);
        EXPECT_EQ(std::string(out, n), c.bytes) << c.utf8 << " in " << c.size;
        EXPECT_EQ(out[n], '\0');
        for (int i = c.size; i < static_cast<int>(sizeof out); i++) {
            ASSERT_EQ(out[i], 'X') << "written past the buffer: " << c.utf8 << " in " << c.size;
        }
    }
}

// With size 0 there is no room even for the NUL, so the byte must keep its value and the result is
// 0.
TEST_F(EncodingTest, NoRoomWritesNothing) {
    char out = 'X';
    EXPECT_EQ(encode_program_text("abc", &out, 0), 0);
    EXPECT_EQ(out, 'X');
}

struct CharCase {
    TextEncoding encoding;
    std::string text;
    // The bytes the call may look at, which can be fewer than the character needs; length is in
    // bytes and width in screen columns.
    int avail;
    int length;
    int width;
};

static const CharCase char_cases[] = {
    {TextEncoding::Utf8, "a", 1, 1, 1},
    {TextEncoding::Utf8, "\xc3\xa9", 2, 2, 1}, // é
    {TextEncoding::Utf8, "数", 3, 3, 2},
    {TextEncoding::Utf8, "ｅ", 3, 3, 2}, // full-width letter
    {TextEncoding::Utf8, "ﾒ", 3, 3, 1},  // half-width katakana
    {TextEncoding::Utf8, "　", 3, 3, 2}, // ideographic space
    {TextEncoding::Utf8, "한", 3, 3, 2},
    {TextEncoding::Utf8, "😀", 4, 4, 2},
    {TextEncoding::Utf8, "\xcc\x81", 2, 2, 0},     // combining acute accent
    {TextEncoding::Utf8, "\xe3\x82\x99", 3, 3, 0}, // combining voiced sound mark
    {TextEncoding::Utf8, "\xe3\x82\x9b", 3, 3, 2}, // the spacing voiced sound mark
    {TextEncoding::Utf8, "数", 2, 1, 1},           // cut: one byte at a time
    {TextEncoding::Utf8,
     "\xe6\x95"
     "a",
     3, 1, 1},                                 // broken sequence
    {TextEncoding::Utf8, "\x80", 1, 1, 1},     // stray continuation byte
    {TextEncoding::Utf8, "\xc0\x80", 2, 1, 1}, // overlong form
    {TextEncoding::Utf8, "a", 0, 0, 1},
    {TextEncoding::ShiftJis, "\x82\x85", 2, 2, 2},
    {TextEncoding::ShiftJis, "\xe0\x40", 2, 2, 2},
    {TextEncoding::ShiftJis, "\xfc\x40", 2, 2, 2},
    {TextEncoding::ShiftJis, "\xd2", 1, 1, 1}, // half-width katakana
    {TextEncoding::ShiftJis, "\xa1", 1, 1, 1},
    {TextEncoding::ShiftJis, "\x81", 1, 1, 1}, // lead byte at the end
    // a lead byte before a byte that trails no character: a character of its own
    {TextEncoding::ShiftJis, "\x82\x1b", 2, 1, 1},
    {TextEncoding::ShiftJis, "\x93 ", 2, 1, 1},
    {TextEncoding::ShiftJis, "\x81\x7f", 2, 1, 1},
    {TextEncoding::ShiftJis, "\x81\x7e", 2, 2, 2},
    {TextEncoding::ShiftJis, "a", 1, 1, 1},
};

TEST_F(EncodingTest, MeasuresCharacters) {
    for (const CharCase& c : char_cases) {
        console_set_encoding(c.encoding);
        EXPECT_EQ(char_byte_length(c.text.data(), c.avail), c.length) << c.text;
        // A width is asked for only when there is at least one byte to measure.
        if (c.avail > 0) {
            EXPECT_EQ(char_display_width(c.text.data(), c.avail), c.width) << c.text;
        }
    }
}

struct BeforeCase {
    TextEncoding encoding;
    std::string text;
    // A byte offset just behind a character; start is where that character begins.
    int pos;
    int start;
};

// In "a数b" the characters begin at 0, 1 and 4, so from 4 the step back is to 1 and from 5 to 4; at
// 0 it stays there. Stray continuation bytes are stepped over one at a time.
static const BeforeCase before_cases[] = {
    {TextEncoding::Utf8, "a数b", 0, 0},
    {TextEncoding::Utf8, "a数b", 1, 0},
    {TextEncoding::Utf8, "a数b", 4, 1},
    {TextEncoding::Utf8, "a数b", 5, 4},
    {TextEncoding::Utf8, "😀", 4, 0},
    {TextEncoding::Utf8, "\x80\x80", 2, 1},
    {TextEncoding::ShiftJis,
     "a\x82\x85"
     "b",
     3, 1},
    {TextEncoding::ShiftJis,
     "a\x82\x85"
     "b",
     4, 3},
    {TextEncoding::ShiftJis, "\x82\x5c\x82", 3, 2}, // a trail byte that looks like "\"
    {TextEncoding::ShiftJis, "\xd2\xd3", 2, 1},
};

TEST_F(EncodingTest, FindsTheCharacterBefore) {
    for (const BeforeCase& c : before_cases) {
        console_set_encoding(c.encoding);
        EXPECT_EQ(char_start_before(c.text.data(), c.pos), c.start) << c.text << " @" << c.pos;
    }
}

struct BoundaryCase {
    TextEncoding encoding;
    std::string text;
    int limit;
    // The largest character boundary that is not beyond limit, or the whole length if the text is
    // short enough.
    int cut;
};

// "aあい" has boundaries at 0, 1, 4 and 7: a limit of 6 falls inside い and gives 4, and a limit of 3
// falls inside あ and gives 1. If the first character is already too long, as with 😀 in 3 bytes,
// the cut is 0.
static const BoundaryCase boundary_cases[] = {
    {TextEncoding::Utf8, "abc", 5, 3}, // short enough: whole
    {TextEncoding::Utf8, "abc", 2, 2},
    {TextEncoding::Utf8, "aあい", 4, 4}, // ends after あ
    {TextEncoding::Utf8, "aあい", 6, 4}, // い would be split
    {TextEncoding::Utf8, "aあい", 3, 1},
    {TextEncoding::Utf8, "😀x", 3, 0},
    {TextEncoding::Utf8,
     "a\xe3\x81"
     "b",
     2, 2}, // a broken sequence is bytes of its own
    {TextEncoding::Utf8, "\xc3y", 1, 1},
    {TextEncoding::Utf8, "abc", 0, 0},
    {TextEncoding::ShiftJis, "a\x82\xa0\x82\xa2", 4, 3},
    {TextEncoding::ShiftJis, "a\x82\xa0\x82\xa2", 5, 5},
    {TextEncoding::ShiftJis, "a\x82\xa0\x82\xa2", 2, 1},
    {TextEncoding::ShiftJis, "\xd2\xd3\xd8", 2, 2},     // half-width katakana: one byte each
    {TextEncoding::ShiftJis, "\x82\x5c\x82\x5c", 3, 2}, // a trail byte that looks like "\"
};

TEST_F(EncodingTest, CutsTextsBetweenCharacters) {
    for (const BoundaryCase& c : boundary_cases) {
        console_set_encoding(c.encoding);
        int length = static_cast<int>(c.text.size());
        EXPECT_EQ(char_boundary_within(c.text.data(), length, c.limit), c.cut)
            << c.text << " within " << c.limit;
    }
}

TEST_F(EncodingTest, LocaleQueryLeavesTheLocaleAlone) {
    setenv("LC_ALL", "C.UTF-8", 1);
    // Copied into a string, because a later setlocale call may overwrite the text it returned.
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    EXPECT_EQ(encoding_from_locale(), TextEncoding::Utf8);
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), before);
    // Plain C names no codeset of its own and still counts as UTF-8.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(encoding_from_locale(), TextEncoding::Utf8);
    unsetenv("LC_ALL");
}

// A Shift-JIS locale built for the test with localedef, in a directory of its own.
TEST_F(EncodingTest, ShiftJisLocaleGivesShiftJis) {
    char dir[] = "/tmp/tavix-locale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string build = std::string("localedef --no-warnings=ascii -i C -f SHIFT_JIS '") + dir +
                        "/C.SJIS' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) {
        EXPECT_EQ(std::system((std::string("rm -rf '") + dir + "'").c_str()), 0);
        GTEST_SKIP() << "localedef cannot build a Shift-JIS locale here";
    }
    setenv("LOCPATH", dir, 1);
    setenv("LC_ALL", "C.SJIS", 1);
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    TextEncoding found = encoding_from_locale();
    std::string after = std::setlocale(LC_CTYPE, nullptr);
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    EXPECT_EQ(std::system((std::string("rm -rf '") + dir + "'").c_str()), 0);
    EXPECT_EQ(found, TextEncoding::ShiftJis);
    EXPECT_EQ(after, before);
}

// The locale is named by LC_ALL, else LC_CTYPE, else LANG; a name whose codeset is UTF-8
// (or C) is taken at its word, any other one is looked up.
TEST_F(EncodingTest, TheLocaleVariablesAreTakenInTheirOrder) {
    char dir[] = "/tmp/tavix-locale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string build = std::string("localedef --no-warnings=ascii -i C -f SHIFT_JIS '") + dir +
                        "/C.SJIS' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) {
        EXPECT_EQ(std::system((std::string("rm -rf '") + dir + "'").c_str()), 0);
        GTEST_SKIP() << "localedef cannot build a Shift-JIS locale here";
    }
    setenv("LOCPATH", dir, 1);
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        TextEncoding expected;
    };
    const Case cases[] = {
        {nullptr, "C.SJIS", nullptr, TextEncoding::ShiftJis},
        {nullptr, nullptr, "C.SJIS", TextEncoding::ShiftJis},
        {"", "", "C.SJIS", TextEncoding::ShiftJis},
        {"C.UTF-8", "C.SJIS", "C.SJIS", TextEncoding::Utf8},
        {nullptr, "C.utf8", "C.SJIS", TextEncoding::Utf8},
        {nullptr, "C", "C.SJIS", TextEncoding::Utf8},
        {nullptr, "en_US.UTF-8@euro", "C.SJIS", TextEncoding::Utf8},
        {"C.SJIS", "C.UTF-8", nullptr, TextEncoding::ShiftJis},
    };
    auto set = [](const char* name, const char* value) {
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.lc_all);
        set("LC_CTYPE", c.lc_ctype);
        set("LANG", c.lang);
        EXPECT_EQ(encoding_from_locale(), c.expected)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
    unsetenv("LOCPATH");
    EXPECT_EQ(std::system((std::string("rm -rf '") + dir + "'").c_str()), 0);
}

// Switches both ways, so an answer that merely repeats the default cannot pass.
TEST_F(EncodingTest, KeepsTheChosenEncoding) {
    console_set_encoding(TextEncoding::ShiftJis);
    EXPECT_EQ(console_encoding(), TextEncoding::ShiftJis);
    console_set_encoding(TextEncoding::Utf8);
    EXPECT_EQ(console_encoding(), TextEncoding::Utf8);
}

static std::string utf8_of(unsigned cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The prompt's libedit draws with the C library's wcwidth in C.UTF-8: every printable code
// point that the C library knows takes the columns it gives, so that the line editors and
// the listings count as the prompt draws.
TEST_F(EncodingTest, ColumnsAgreeWithTheCLibraryWhereItKnowsTheCharacter) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    ASSERT_NE(utf8, static_cast<locale_t>(0));
    locale_t before = uselocale(utf8);
    console_set_encoding(TextEncoding::Utf8);
    int compared = 0;
    std::string differing;
    for (unsigned cp = 0xA0; cp <= 0x10FFFF; cp++) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        int expected = wcwidth(static_cast<wchar_t>(cp));
        if (expected < 0) continue; // unassigned there, or newer than its tables
        compared++;
        std::string bytes = utf8_of(cp);
        int width = char_display_width(bytes.data(), static_cast<int>(bytes.size()));
        if (width != expected && differing.size() < 400) {
            char line[48];
            std::snprintf(line, sizeof line, " U+%04X: %d, wcwidth %d;", cp, width, expected);
            differing += line;
        }
        EXPECT_EQ(code_point_columns(cp), width);
        if (code_point_columns(cp) != width) break;
    }
    uselocale(before);
    freelocale(utf8);
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(differing, "");
}

struct ColumnsCase {
    unsigned cp;
    int columns;
};

// Characters a terminal draws two columns wide that tables of blocks missed, and what the
// C library may not know yet: the East Asian Width data decides.
static const ColumnsCase columns_cases[] = {
    {0x1F680, 2}, // rocket
    {0x231A, 2},  // watch
    {0x1FAF7, 2}, // leftwards pushing hand, Unicode 15
    {0x1F1E6, 1}, // regional indicator A
    {0x00AD, 1},  // soft hyphen
    {0x200B, 0},  // zero width space
    {0x0600, 1},  // Arabic number sign, which goes before a number
    {0x1160, 0},  // Hangul medial vowel
    {0xFF61, 1},  // half-width katakana
    {0x3000, 2},  // ideographic space
    {'a', 1},
};

TEST_F(EncodingTest, ColumnsOfCharactersTheTerminalDrawsWide) {
    for (const ColumnsCase& c : columns_cases)
        EXPECT_EQ(code_point_columns(c.cp), c.columns) << std::hex << c.cp;
}
