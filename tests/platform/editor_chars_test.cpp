// The editor's characters and their bytes: every byte string comes back byte for byte, and
// the keys read one byte at a time give the characters the whole text gives.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/editor_chars.h"

static std::string bytes_of_chars(const std::vector<wchar_t>& chars) {
    std::string out;
    char bytes[MB_LEN_MAX];
    for (wchar_t c : chars)
        out.append(bytes, static_cast<std::size_t>(editor_bytes_of_char(c, bytes)));
    return out;
}

static std::vector<wchar_t> chars_of_text(const std::string& text) {
    std::vector<wchar_t> wide(text.size() + 1);
    editor_chars_of_text(text.c_str(), wide.data(), static_cast<int>(wide.size()));
    return std::vector<wchar_t>(wide.data(), wide.data() + std::wcslen(wide.data()));
}

// As the key reader takes them: byte by byte, each character once its bytes are in, the
// bytes after it read again.
static std::vector<wchar_t> chars_of_keys(const std::string& text) {
    std::vector<wchar_t> out;
    std::string pending;
    std::size_t next = 0;
    while (next < text.size() || !pending.empty()) {
        if (next < text.size()) pending += text[next++];
        wchar_t c;
        bool more = next < text.size() && pending.size() < MB_LEN_MAX;
        int used = editor_char_of_bytes(pending.data(), static_cast<int>(pending.size()), more, &c);
        if (used == 0) continue;
        out.push_back(c);
        pending.erase(0, static_cast<std::size_t>(used));
    }
    return out;
}

class EditorChars : public testing::TestWithParam<TextEncoding> {
  protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        console_set_encoding(GetParam());
    }
    void TearDown() override { console_set_encoding(TextEncoding::Utf8); }
    void expect_round_trip(const std::string& text) {
        std::vector<wchar_t> chars = chars_of_text(text);
        ASSERT_EQ(bytes_of_chars(chars), text) << testing::PrintToString(text);
        ASSERT_EQ(chars_of_keys(text), chars) << testing::PrintToString(text);
    }
};

TEST_P(EditorChars, EveryStringOfOneOrTwoBytesComesBackWhole) {
    for (int a = 1; a < 256; a++) {
        expect_round_trip(std::string(1, static_cast<char>(a)));
        for (int b = 1; b < 256; b++)
            expect_round_trip({static_cast<char>(a), static_cast<char>(b)});
    }
}

TEST_P(EditorChars, RandomStringsComeBackWhole) {
    std::mt19937 random(27);
    // half of them from the bytes that begin or continue a character, where the cases lie
    const std::string near = "\x80\x81\x9f\xa0\xbf\xc0\xc2\xdf\xe0\xed\xef\xf0\xf4\xf5\xfc\xff@a|";
    for (int i = 0; i < 200000; i++) {
        std::string text(1 + random() % 12, 'x');
        for (char& c : text)
            c = i % 2 == 0 ? near[random() % near.size()] : static_cast<char>(1 + random() % 255);
        expect_round_trip(text);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, EditorChars,
                         testing::Values(TextEncoding::Utf8, TextEncoding::ShiftJis),
                         [](const testing::TestParamInfo<TextEncoding>& info) {
                             return info.param == TextEncoding::Utf8 ? "Utf8" : "ShiftJis";
                         });

TEST(EditorCharsUtf8, AByteThatBeginsNoCharacterIsACharacterOfItsOwn) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    console_set_encoding(TextEncoding::Utf8);
    struct Case {
        const char* text;
        std::vector<wchar_t> chars;
    };
    const Case cases[] = {
        {"ab\xff"
         "cd",
         {L'a', L'b', 0xDCFF, L'c', L'd'}},
        {"\xe6\x97\xa5", {0x65E5}}, // 日
        {"\xe6\x97"
         "a",
         {0xDCE6, 0xDC97, L'a'}},                   // cut short
        {"\xed\xb2\x80", {0xDCED, 0xDCB2, 0xDC80}}, // a surrogate is no character
        {"\xc0\xaf", {0xDCC0, 0xDCAF}},             // nor an overlong form
        {"\xc2\x9b", {0x9B}},                       // a C1 control is a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(chars_of_text(c.text), c.chars) << testing::PrintToString(c.text);
}
