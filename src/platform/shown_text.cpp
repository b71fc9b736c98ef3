// Texts the user gave, shown on the console with their control bytes made visible.
#include "platform/console.h"

bool is_control_byte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The letter after "^" that shows control byte c.
static char caret_letter(unsigned char c) {
    return static_cast<char>(c ^ 0x40); // 0x00 -> '@', 0x1B -> '[', 0x7F -> '?'
}

void con_write_shown(const char* bytes, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; i++) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (!is_control_byte(c)) continue;
        con_write_bytes(bytes + start, i - start);
        const char shown[] = {'^', caret_letter(c)};
        con_write_bytes(shown, sizeof shown);
        start = i + 1;
    }
    con_write_bytes(bytes + start, n - start);
}

void con_write_shown_text(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0')
        n++;
    con_write_shown(text, n);
}
