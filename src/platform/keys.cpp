// Single keys from the console: raw mode on a terminal, the next bytes of standard input
// otherwise; the terminal's sequences are decoded either way.
#include "platform/console.h"
#include "platform/input_bytes.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

static int read_decoded_key() {
    KeyDecoder decoder;
    key_decoder_reset(&decoder);
    for (;;) {
        bool holding = key_decoder_holding(&decoder);
        int b = input_next_byte(key_decoder_wait_ms(&decoder));
        if (b == INPUT_INTERRUPTED) return KEY_IGNORED; // the interrupt flag stays set
        if (b == INPUT_TIMEOUT || b == INPUT_END) {
            return holding ? key_decoder_finish(&decoder) : KEY_END_OF_INPUT;
        }
        int code = key_decoder_feed(&decoder, static_cast<unsigned char>(b));
        if (code != KEY_PENDING) return code;
    }
}

int con_read_key() {
    terminal_init();
    con_flush(); // the question must be on the screen before the wait
    interrupt_clear();
    bool raw = terminal_enter_raw();
    int code = read_decoded_key();
    if (raw) terminal_leave_raw();
    return code;
}

void con_wait_key() {
    con_read_key();
}
