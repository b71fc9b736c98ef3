// The key decoder: the byte sequences of the keys, and how long it waits within one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_decoder.h"

// Feeds every byte, then tells the decoder no more are coming.
static std::vector<int> decode(const std::string& bytes) {
    KeyDecoder d;
    // The decoder carries its state from byte to byte, so it is reset before the first one.
    key_decoder_reset(&d);
    std::vector<int> codes;
    for (char c : bytes) {
        // char may be signed; without the cast the byte 0xE6 would arrive as a negative number
        // instead of the 0xE6 the table expects.
        int code = key_decoder_feed(&d, static_cast<unsigned char>(c));
        // KEY_PENDING means the byte was taken but no key is complete yet. It is left out, so the
        // result holds finished keys alone.
        if (code != KEY_PENDING) codes.push_back(code);
    }
    // Settles what is still held: a lone ESC becomes 27, a begun sequence KEY_IGNORED, and nothing
    // held gives KEY_PENDING.
    int held = key_decoder_finish(&d);
    if (held != KEY_PENDING) codes.push_back(held);
    return codes;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<int> codes;
};

// In a sequence ending in ~ the first number picks the key and a modifier after the semicolon
// changes nothing: both 3~ and 3;5~ are Delete. F7, F8 and F9 stand in for Left, Insert and Right.
// After ESC [ [ exactly one more byte belongs to the sequence, so the x in the row with a letter
// after it is a key again. A control byte within a sequence ends it and is swallowed, so no Enter
// follows. The huge number does not fit in 32 bits and must not wrap round to a known key.
static const DecodeCase cases[] = {
    // plain bytes
    {"letter", "a", {'a'}},
    {"digits and blank", "1 2", {'1', ' ', '2'}},
    {"delete byte is backspace", "\x7f", {KEY_BACKSPACE}},
    {"ctrl-h is backspace", "\x08", {KEY_BACKSPACE}},
    {"carriage return is enter", "\r", {KEY_ENTER}},
    {"line feed is enter", "\n", {KEY_ENTER}},
    {"ctrl-d", "\x04", {KEY_CTRL_D}},
    {"ctrl-i", "\t", {KEY_CTRL_I}},
    {"ctrl-l", "\x0c", {KEY_CTRL_L}},
    {"ctrl-c passes", "\x03", {3}},
    {"high byte passes", "\xe6", {0xE6}},
    // cursor keys, both forms and with modifiers
    {"csi right", "\x1b[C", {KEY_RIGHT}},
    {"csi left", "\x1b[D", {KEY_LEFT}},
    {"ss3 right", "\x1bOC", {KEY_RIGHT}},
    {"ss3 left", "\x1bOD", {KEY_LEFT}},
    {"ctrl right", "\x1b[1;5C", {KEY_RIGHT}},
    {"shift left", "\x1b[1;2D", {KEY_LEFT}},
    {"ss3 with modifier", "\x1bO5C", {KEY_RIGHT}},
    {"alt prefix before a sequence", "\x1b\x1b[D", {KEY_LEFT}},
    // editing and function keys
    {"insert", "\x1b[2~", {KEY_INSERT}},
    {"delete", "\x1b[3~", {KEY_DELETE}},
    {"ctrl delete", "\x1b[3;5~", {KEY_DELETE}},
    {"f7", "\x1b[18~", {KEY_LEFT}},
    {"f8", "\x1b[19~", {KEY_INSERT}},
    {"f9", "\x1b[20~", {KEY_RIGHT}},
    {"f10", "\x1b[21~", {KEY_F10}},
    {"shift f10", "\x1b[21;2~", {KEY_F10}},
    // sequences we do not use are swallowed whole
    {"up", "\x1b[A", {KEY_IGNORED}},
    {"down", "\x1b[B", {KEY_IGNORED}},
    {"ss3 up", "\x1bOA", {KEY_IGNORED}},
    {"home", "\x1b[H", {KEY_IGNORED}},
    {"end ss3", "\x1bOF", {KEY_IGNORED}},
    {"home tilde", "\x1b[1~", {KEY_IGNORED}},
    {"end tilde", "\x1b[4~", {KEY_IGNORED}},
    {"page up", "\x1b[5~", {KEY_IGNORED}},
    {"page down", "\x1b[6~", {KEY_IGNORED}},
    {"f5", "\x1b[15~", {KEY_IGNORED}},
    {"f6", "\x1b[17~", {KEY_IGNORED}},
    {"f11", "\x1b[23~", {KEY_IGNORED}},
    {"f12", "\x1b[24~", {KEY_IGNORED}},
    {"f1 ss3", "\x1bOP", {KEY_IGNORED}},
    {"linux console f1", "\x1b[[A", {KEY_IGNORED}},
    {"linux console f5", "\x1b[[E", {KEY_IGNORED}},
    {"alt with a letter", "\x1bx", {KEY_IGNORED}},
    {"device attributes reply", "\x1b[?1;2c", {KEY_IGNORED}},
    {"bracketed paste mark", "\x1b[200~", {KEY_IGNORED}},
    {"huge number", "\x1b[99999999999~", {KEY_IGNORED}},
    {"intermediate byte", "\x1b[1 q", {KEY_IGNORED}},
    {"control byte inside", "\x1b[1\r", {KEY_IGNORED}},
    {"empty tilde", "\x1b[~", {KEY_IGNORED}},
    // what follows a sequence is read as keys of its own
    {"sequence then letters", "\x1b[Cab", {KEY_RIGHT, 'a', 'b'}},
    {"linux f1 then letter", "\x1b[[Ax", {KEY_IGNORED, 'x'}},
    {"two sequences", "\x1b[D\x1b[3~", {KEY_LEFT, KEY_DELETE}},
    {"unknown then known", "\x1b[A\x1b[C", {KEY_IGNORED, KEY_RIGHT}},
    // cut short: a lone ESC is the Escape key, a begun sequence is dropped
    {"lone escape", "\x1b", {27}},
    {"two escapes", "\x1b\x1b", {27}},
    {"unfinished csi", "\x1b[", {KEY_IGNORED}},
    {"unfinished with numbers", "\x1b[1;5", {KEY_IGNORED}},
    {"unfinished ss3", "\x1bO", {KEY_IGNORED}},
    {"unfinished linux f-key", "\x1b[[", {KEY_IGNORED}},
};

TEST(KeyDecoder, DecodesTable) {
    for (const DecodeCase& c : cases) {
        // Whole lists are compared, so an extra or missing code fails as much as a wrong one.
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// Follows one Delete sequence byte by byte: holding turns true with the ESC and false with the
// final ~, which is also the call that returns the key.
TEST(KeyDecoder, HoldsOnlyWithinSequences) {
    KeyDecoder d;
    key_decoder_reset(&d);
    EXPECT_FALSE(key_decoder_holding(&d));
    EXPECT_EQ(key_decoder_feed(&d, 0x1b), KEY_PENDING);
    EXPECT_TRUE(key_decoder_holding(&d));
    EXPECT_EQ(key_decoder_feed(&d, '['), KEY_PENDING);
    EXPECT_EQ(key_decoder_feed(&d, '3'), KEY_PENDING);
    EXPECT_TRUE(key_decoder_holding(&d));
    EXPECT_EQ(key_decoder_feed(&d, '~'), KEY_DELETE);
    EXPECT_FALSE(key_decoder_holding(&d));
    // With nothing held, finishing must not make up a key.
    EXPECT_EQ(key_decoder_finish(&d), KEY_PENDING);
}

TEST(KeyDecoder, WaitsLongerOnceASequenceHasBegun) {
    struct WaitCase {
        const char* bytes;
        int wait_ms;
    };
    // -1 stands for nothing held, so there is no limit to wait for. After an ESC the wait is 50,
    // as it may be the Escape key itself and should not lag. Once [ or O has followed, it is a
    // begun sequence, and 500 gives its remaining bytes time to arrive.
    const WaitCase waits[] = {
        {"", -1},         {"a", -1},      {"\x1b", 50},    {"\x1b\x1b", 50}, {"\x1b[", 500},
        {"\x1b[1;", 500}, {"\x1bO", 500}, {"\x1b[[", 500}, {"\x1b[3~", -1},
    };
    for (const WaitCase& w : waits) {
        KeyDecoder d;
        key_decoder_reset(&d);
        for (const char* b = w.bytes; *b != '\0'; b++) {
            // The codes are dropped here; what counts is the state the last byte leaves behind.
            key_decoder_feed(&d, static_cast<unsigned char>(*b));
        }
        // PrintToString makes the ESC bytes readable in a failure message.
        EXPECT_EQ(key_decoder_wait_ms(&d), w.wait_ms) << testing::PrintToString(w.bytes);
    }
}

// Tries 63 final bytes in two forms, 126 sequences in all. ESC [ [ is the one that is still
// unfinished after its last byte; decode settles it through key_decoder_finish, so it too gives
// one code.
TEST(KeyDecoder, EveryCodeIsAKeyOrIgnored) {
    // No byte of a sequence after its ESC ever comes out as a character.
    for (int final = 0x40; final <= 0x7E; final++) {
        std::string csi = std::string("\x1b[") + static_cast<char>(final);
        std::string ss3 = std::string("\x1bO") + static_cast<char>(final);
        for (const std::string& bytes : {csi, ss3}) {
            std::vector<int> codes = decode(bytes);
            // Has to stop the test on a wrong count, because codes[0] is read next.
            ASSERT_EQ(codes.size(), 1u) << final;
            // This holds as long as KEY_IGNORED is numbered above the characters and no key code
            // that a sequence can give lies below it. Keep to that when adding codes.
            EXPECT_GE(codes[0], KEY_IGNORED) << final;
        }
    }
}
