// A file name as the user gave it, made safe to print: a control byte (0x00 to 0x1F, 0x7F)
// could move the cursor or clear the screen, so it is shown as \x1b and the like. Neither
// encoding uses these bytes inside a character.
#include "platform/console.h"

int visible_name(const char* name, char* out, int size) {
    static const char HEX[] = "0123456789abcdef";
    int n = 0;
    for (const char* p = name; *p != '\0'; p++) {
        auto c = static_cast<unsigned char>(*p);
        int width = is_control_byte(c) ? 4 : 1;
        if (n + width >= size) break;
        if (width == 1) {
            out[n++] = *p;
            continue;
        }
        out[n++] = '\\';
        out[n++] = 'x';
        out[n++] = HEX[c >> 4];
        out[n++] = HEX[c & 15];
    }
    if (size > 0) out[n] = '\0';
    return n;
}
