// Texts and names from outside, shown with their control characters made visible: a control
// character could move the cursor, clear the screen or start a terminal sequence.
#include <cstring>

#include "platform/console.h"

bool is_control_byte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// In UTF-8, U+0080 to U+009F are C2 80 to C2 9F; a terminal takes U+009B for the start of a
// sequence as it takes ESC [. In Shift-JIS, 0x80 to 0x9F are lead bytes of characters.
static bool is_c1_control(const char* bytes, std::size_t n) {
    return console_encoding() == TextEncoding::Utf8 && n >= 2 &&
           static_cast<unsigned char>(bytes[0]) == 0xC2 &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0x80;
}

int control_length(const char* bytes, std::size_t n) {
    if (n == 0) return 0;
    if (is_control_byte(static_cast<unsigned char>(bytes[0]))) return 1;
    return is_c1_control(bytes, n) ? 2 : 0;
}

static int put_hex_byte(unsigned char c, char* out) {
    static const char HEX[] = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = HEX[c >> 4];
    out[3] = HEX[c & 15];
    return 4;
}

// The shown form of the control character at bytes (length 1 or 2) in a text into out; its
// length: a C0 control as "^" and a letter, a C1 control as its code point, "\x9b".
static int show_control(const char* bytes, int length, char* out) {
    auto c = static_cast<unsigned char>(bytes[length - 1]);
    if (length == 2) return put_hex_byte(c, out);
    out[0] = '^';
    out[1] = static_cast<char>(c ^ 0x40); // 0x00 -> '@', 0x1B -> '[', 0x7F -> '?'
    return 2;
}

int shown_char_columns(const char* text, int avail) {
    int control = control_length(text, static_cast<std::size_t>(avail));
    if (control > 0) return control == 1 ? 2 : 4;
    return char_display_width(text, avail);
}

void con_write_shown(const char* bytes, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n;) {
        int control = control_length(bytes + i, n - i);
        if (control == 0) {
            i++;
            continue;
        }
        con_write_bytes(bytes + start, i - start);
        char shown[4];
        con_write_bytes(shown, static_cast<std::size_t>(show_control(bytes + i, control, shown)));
        i += static_cast<std::size_t>(control);
        start = i;
    }
    con_write_bytes(bytes + start, n - start);
}

void con_write_shown_text(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0')
        n++;
    con_write_shown(text, n);
}

// A name shows every byte of a control character as "\xNN": the bytes are what the user
// types to name the file again.
int visible_name(const char* name, char* out, int size) {
    std::size_t left = std::strlen(name);
    int n = 0;
    for (const char* p = name; *p != '\0';) {
        int control = control_length(p, left);
        int width = control > 0 ? 4 * control : 1;
        if (n + width >= size) break;
        if (control == 0) {
            out[n++] = *p++;
            left--;
            continue;
        }
        for (int i = 0; i < control; i++)
            n += put_hex_byte(static_cast<unsigned char>(p[i]), out + n);
        p += control;
        left -= static_cast<std::size_t>(control);
    }
    if (size > 0) out[n] = '\0';
    return n;
}
