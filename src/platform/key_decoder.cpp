// Sequences of xterm, the Linux console, tmux and screen: CSI ("ESC [") with numbers and
// modifiers ("ESC [ 1 ; 5 C", "ESC [ 3 ~", "ESC [ 18 ~"), SS3 ("ESC O C"), and the
// Linux console's "ESC [ [ A" for F1 to F5. Whatever we do not map is read whole and
// yields KEY_IGNORED, never its bytes.
#include "platform/key_decoder.h"
#include "platform/console.h"

static constexpr unsigned char ESC = 0x1B;
static constexpr int PARAM_CAP = 9999;

void key_decoder_reset(KeyDecoder* d) {
    d->state = DECODE_IDLE;
    d->taken = 0;
    d->first_param = 0;
    d->first_done = false;
    d->unusual = false;
}

bool key_decoder_holding(const KeyDecoder* d) {
    return d->state != DECODE_IDLE;
}

static constexpr int ESCAPE_WAIT_MS = 50;
static constexpr int SEQUENCE_WAIT_MS = 500;

int key_decoder_wait_ms(const KeyDecoder* d) {
    if (d->state == DECODE_IDLE) return -1;
    return d->state == DECODE_ESCAPE ? ESCAPE_WAIT_MS : SEQUENCE_WAIT_MS;
}

static int plain_key(unsigned char byte) {
    if (byte == 0x7F) return KEY_BACKSPACE;
    if (byte == '\r' || byte == '\n') return KEY_ENTER;
    return byte;
}

static bool is_param_byte(unsigned char b) {
    return b >= 0x30 && b <= 0x3F;
}
static bool is_intermediate_byte(unsigned char b) {
    return b >= 0x20 && b <= 0x2F;
}
static bool is_final_byte(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}

// "ESC [ n ~": the editing keys and F7 to F10 by their number.
static int tilde_key(int number) {
    switch (number) {
    case 2:
        return KEY_INSERT;
    case 3:
        return KEY_DELETE;
    case 18:
        return KEY_LEFT; // F7
    case 19:
        return KEY_INSERT; // F8
    case 20:
        return KEY_RIGHT; // F9
    case 21:
        return KEY_F10;
    default:
        return KEY_IGNORED;
    }
}

// The arrows keep their meaning with any modifier.
static int arrow_key(unsigned char final) {
    if (final == 'C') return KEY_RIGHT;
    if (final == 'D') return KEY_LEFT;
    return KEY_IGNORED;
}

static int finished(KeyDecoder* d, int code) {
    key_decoder_reset(d);
    return code;
}

static void take_param_byte(KeyDecoder* d, unsigned char b) {
    if (b >= '0' && b <= '9') {
        if (!d->first_done && d->first_param <= PARAM_CAP) {
            d->first_param = d->first_param * 10 + (b - '0');
        }
    } else if (b == ';' || b == ':') {
        d->first_done = true;
    } else {
        d->unusual = true; // "<", "=", ">", "?": replies and private forms
    }
}

static int feed_csi(KeyDecoder* d, unsigned char b) {
    if (d->taken++ == 0 && b == '[') {
        d->state = DECODE_LINUX_FKEY;
        return KEY_PENDING;
    }
    if (is_param_byte(b)) {
        take_param_byte(d, b);
        return KEY_PENDING;
    }
    if (is_intermediate_byte(b)) {
        d->unusual = true;
        return KEY_PENDING;
    }
    if (!is_final_byte(b) || d->unusual) return finished(d, KEY_IGNORED);
    if (b == '~') return finished(d, tilde_key(d->first_param));
    return finished(d, arrow_key(b));
}

static int feed_ss3(KeyDecoder* d, unsigned char b) {
    if (is_param_byte(b)) return KEY_PENDING; // old xterm modifiers: "ESC O 5 C"
    if (!is_final_byte(b)) return finished(d, KEY_IGNORED);
    return finished(d, arrow_key(b));
}

static int feed_escape(KeyDecoder* d, unsigned char b) {
    if (b == ESC) return KEY_PENDING; // Alt sends ESC before a sequence
    if (b == '[') {
        d->state = DECODE_CSI;
        return KEY_PENDING;
    }
    if (b == 'O') {
        d->state = DECODE_SS3;
        return KEY_PENDING;
    }
    return finished(d, KEY_IGNORED); // Alt with a key
}

int key_decoder_feed(KeyDecoder* d, unsigned char byte) {
    switch (d->state) {
    case DECODE_IDLE:
        if (byte == ESC) {
            d->state = DECODE_ESCAPE;
            return KEY_PENDING;
        }
        return plain_key(byte);
    case DECODE_ESCAPE:
        return feed_escape(d, byte);
    case DECODE_CSI:
        return feed_csi(d, byte);
    case DECODE_SS3:
        return feed_ss3(d, byte);
    case DECODE_LINUX_FKEY:
        return finished(d, KEY_IGNORED);
    }
    return finished(d, KEY_IGNORED);
}

int key_decoder_finish(KeyDecoder* d) {
    if (d->state == DECODE_IDLE) return KEY_PENDING;
    return finished(d, d->state == DECODE_ESCAPE ? 27 : KEY_IGNORED);
}
