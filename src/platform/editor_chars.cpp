// The prompt editor's characters and their run-encoding bytes (editor_chars.h). UTF-8 is
// decoded in the C library's locale, which the editor sets to C.UTF-8 for the run.
#include <climits>
#include <cstring>

#include "platform/console.h"
#include "platform/editor_chars.h"

static constexpr wchar_t STRAY_BYTE_BASE = 0xDC00; // UTF-8: a stray byte b >= 0x80 is BASE + b
static constexpr wchar_t BYTE_CHAR_BASE = 0xF700;  // Shift-JIS byte b >= 0x80 is BASE + b
// A Shift-JIS pair (lead << 8 | trail, from 0x8140) is PAIR_CHAR_BASE + pair - 0x8140: all
// within the assigned, double-width CJK Unified Ideographs Extension B.
static constexpr wchar_t PAIR_CHAR_BASE = 0x20000;
static constexpr wchar_t HALF_KANA_BASE = 0xFF61; // the bytes 0xA1 to 0xDF
static constexpr int FIRST_PAIR = 0x8140;
static constexpr int LAST_PAIR = 0xFCFC;

static bool shift_jis() {
    return console_encoding() == TextEncoding::ShiftJis;
}

bool editor_char_is_stray_byte(wchar_t c) {
    return c >= STRAY_BYTE_BASE + 0x80 && c <= STRAY_BYTE_BASE + 0xFF;
}

static bool is_kana_byte(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

static bool is_kana_char(wchar_t c) {
    return c >= HALF_KANA_BASE && c <= HALF_KANA_BASE + (0xDF - 0xA1);
}

static bool is_byte_char(wchar_t c) {
    return c >= BYTE_CHAR_BASE + 0x80 && c <= BYTE_CHAR_BASE + 0xFF;
}

static bool is_pair_char(wchar_t c) {
    return c >= PAIR_CHAR_BASE && c <= PAIR_CHAR_BASE + (LAST_PAIR - FIRST_PAIR);
}

static bool is_lead_byte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

static bool is_trail_byte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

static bool is_surrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

static int shift_jis_char(const unsigned char* p, int avail, bool more_may_come, wchar_t* out) {
    if (is_lead_byte(p[0]) && avail == 1 && more_may_come) return 0;
    if (is_lead_byte(p[0]) && avail > 1 && is_trail_byte(p[1])) {
        *out = PAIR_CHAR_BASE + ((p[0] << 8) | p[1]) - FIRST_PAIR;
        return 2;
    }
    if (p[0] < 0x80)
        *out = p[0];
    else
        *out = is_kana_byte(p[0]) ? HALF_KANA_BASE + (p[0] - 0xA1) : BYTE_CHAR_BASE + p[0];
    return 1;
}

// A surrogate is no character of UTF-8: its bytes are stray, as every ill-formed sequence.
static int utf8_char(const unsigned char* p, int avail, bool more_may_come, wchar_t* out) {
    std::mbstate_t state{};
    std::size_t n = std::mbrtowc(out, reinterpret_cast<const char*>(p),
                                 static_cast<std::size_t>(avail), &state);
    if (n == static_cast<std::size_t>(-2) && more_may_come) return 0;
    if (n == 0) return 1;
    if (n > MB_LEN_MAX || is_surrogate(*out)) {
        *out = STRAY_BYTE_BASE + p[0];
        return 1;
    }
    return static_cast<int>(n);
}

int editor_char_of_bytes(const char* bytes, int avail, bool more_may_come, wchar_t* out) {
    if (avail <= 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    return shift_jis() ? shift_jis_char(p, avail, more_may_come, out)
                       : utf8_char(p, avail, more_may_come, out);
}

static int shift_jis_bytes(wchar_t c, char* out) {
    if (is_pair_char(c)) {
        int pair = static_cast<int>(c - PAIR_CHAR_BASE) + FIRST_PAIR;
        out[0] = static_cast<char>(pair >> 8);
        out[1] = static_cast<char>(pair & 0xFF);
        return 2;
    }
    if (c < 0x80)
        out[0] = static_cast<char>(c);
    else if (is_byte_char(c))
        out[0] = static_cast<char>(c - BYTE_CHAR_BASE);
    else if (is_kana_char(c))
        out[0] = static_cast<char>(0xA1 + (c - HALF_KANA_BASE));
    else
        return 0;
    return 1;
}

int editor_bytes_of_char(wchar_t c, char* out) {
    if (shift_jis()) return shift_jis_bytes(c, out);
    if (editor_char_is_stray_byte(c)) {
        out[0] = static_cast<char>(c - STRAY_BYTE_BASE);
        return 1;
    }
    if (is_surrogate(c)) return 0;
    std::mbstate_t state{};
    std::size_t n = std::wcrtomb(out, c, &state);
    return n == static_cast<std::size_t>(-1) ? 0 : static_cast<int>(n);
}

void editor_chars_of_text(const char* text, wchar_t* out, int size) {
    int n = 0;
    int avail = static_cast<int>(std::strlen(text));
    for (int at = 0; at < avail && n < size - 1;)
        at += editor_char_of_bytes(text + at, avail - at, false, &out[n++]);
    out[n] = L'\0';
}
