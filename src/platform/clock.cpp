// Time stamps in ctime's fixed form.
#include <cstring>

#include "platform/clock.h"

// asctime_r writes 26 bytes for years of four digits; the room allows more.
static constexpr int CTIME_BYTES = 64;
static constexpr int STAMP_CHARS = CLOCK_STAMP_BYTES - 1;
static constexpr int DAY_TENS = 8; // "Thu Jan  1": the C library pads the day with a blank

void clock_stamp_of(std::time_t when, char out[CLOCK_STAMP_BYTES]) {
    struct tm local;
    char text[CTIME_BYTES];
    // A time that the C library cannot render keeps the record's shape.
    if (localtime_r(&when, &local) == nullptr || asctime_r(&local, text) == nullptr ||
        std::strlen(text) < STAMP_CHARS) {
        std::memcpy(text, "??? ??? ?? ??:??:?? ????", STAMP_CHARS);
    }
    if (text[DAY_TENS] == ' ') text[DAY_TENS] = '0';
    std::memcpy(out, text, STAMP_CHARS);
    out[STAMP_CHARS] = '\0';
}

void clock_stamp(char out[CLOCK_STAMP_BYTES]) {
    clock_stamp_of(std::time(nullptr), out);
}
