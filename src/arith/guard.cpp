// The length guard: a runaway mantissa abandons the operation instead of the session. Its
// dump and the Ctrl-C check go through the host's hooks.
#include <cstdio>

#include "arith/library.h"

void mp_set_host(const MpHost& host) {
    mp_library.host = host;
}

static void host_write(const char* text) {
    if (mp_library.host.write)
        mp_library.host.write(text);
    else
        std::fputs(text, stderr);
}

static bool shown_as_character(unsigned char c) {
    if (c >= 0x20 && c <= 0x7E) return true;
    const MpHost& host = mp_library.host;
    return c >= 0xB0 && c <= 0xDF && host.katakana_shown && host.katakana_shown();
}

// 16 bytes as characters between two stars, every byte that is no character as a dot.
static void write_bytes(const Word* mantissa, char* out) {
    int n = 0;
    out[n++] = '*';
    for (int i = 0; i < 8; i++) {
        unsigned char bytes[2] = {static_cast<unsigned char>(mantissa[i] & 0xFF),
                                  static_cast<unsigned char>(mantissa[i] >> 8)};
        for (unsigned char c : bytes)
            out[n++] = shown_as_character(c) ? char(c) : '.';
    }
    out[n++] = '*';
    out[n] = '\0';
}

static void dump_mantissa(const Word* mantissa, int length) {
    unsigned segment = 0, offset = 0;
    if (mp_library.host.place) mp_library.host.place(mantissa, &segment, &offset);
    char line[128];
    int n = std::snprintf(line, sizeof line, "%04x:%04x --", segment, offset);
    for (int i = 0; i < 8; i++)
        n += std::snprintf(line + n, sizeof line - n, " %04x", mantissa[i]);
    n += std::snprintf(line + n, sizeof line - n, "    ");
    write_bytes(mantissa, line + n);
    host_write(line);
    std::snprintf(line, sizeof line, "\r\n length=%d limit=%d\n", length, mp_library.length_limit);
    host_write(line);
}

void mp_trip_length_guard(const Word* mantissa, int length) {
    dump_mantissa(mantissa, length);
    throw MpLengthGuard{length};
}

void mp_check_interrupt() {
    const MpHost& host = mp_library.host;
    if (host.interrupt_pending && host.interrupt_pending()) throw MpInterrupted{};
}
