// The length guard: a runaway mantissa abandons the operation instead of the session.
#include "arith/library.h"
#include "platform/console.h"
#include "platform/terminal.h"

static bool shown_as_character(unsigned char c) {
    if (c >= 0x20 && c <= 0x7E) return true;
    // half-width katakana are single characters only in Shift-JIS
    return c >= 0xB0 && c <= 0xDF && console_encoding() == TextEncoding::ShiftJis;
}

static void dump_mantissa(const Word* mantissa, int length) {
    con_printf("%04x:%04x --", mp_address_segment(mantissa), mp_address_offset(mantissa));
    for (int i = 0; i < 8; i++)
        con_printf(" %04x", mantissa[i]);
    con_printf("    *");
    for (int i = 0; i < 8; i++) {
        unsigned char bytes[2] = {static_cast<unsigned char>(mantissa[i] & 0xFF),
                                  static_cast<unsigned char>(mantissa[i] >> 8)};
        for (unsigned char c : bytes)
            con_putc(shown_as_character(c) ? char(c) : '.');
    }
    con_printf("*\r\n length=%d limit=%d\n", length, mp_library.length_limit);
    con_flush();
}

void mp_trip_length_guard(const Word* mantissa, int length) {
    dump_mantissa(mantissa, length);
    throw MpLengthGuard{length};
}

void mp_check_interrupt() {
    if (interrupt_pending()) throw MpInterrupted{};
}
