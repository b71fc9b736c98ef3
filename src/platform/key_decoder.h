// Turns the bytes a terminal sends into the key codes of console.h. Pure: it is fed bytes
// and yields codes, so it is tested without a terminal.
#pragma once

constexpr int KEY_PENDING = -2; // the bytes so far begin a sequence: feed more

enum KeyDecoderState { DECODE_IDLE, DECODE_ESCAPE, DECODE_CSI, DECODE_SS3, DECODE_LINUX_FKEY };

struct KeyDecoder {
    KeyDecoderState state;
    int taken;       // bytes taken after "ESC ["
    int first_param; // the first number of a CSI sequence, capped at 9999
    bool first_done; // the first number has ended (";" seen)
    bool unusual;    // a private marker or intermediate byte: nothing we map
};

void key_decoder_reset(KeyDecoder* d);
// Feeds one byte: a key code, or KEY_PENDING while a sequence is unfinished.
int key_decoder_feed(KeyDecoder* d, unsigned char byte);
// True while bytes of an unfinished sequence are held.
bool key_decoder_holding(const KeyDecoder* d);
// How long to wait for the next byte, in milliseconds (-1: no limit, nothing is held). Short
// after a lone ESC, which may be the Escape key; once "ESC [" or "ESC O" has come no key
// looks like that, so the rest of a sequence split by a slow link is waited for longer.
int key_decoder_wait_ms(const KeyDecoder* d);
// No more bytes come soon (a pause or the end of input): a lone ESC is the Escape key (27),
// an unfinished sequence is dropped (KEY_IGNORED); KEY_PENDING when nothing was held.
int key_decoder_finish(KeyDecoder* d);
