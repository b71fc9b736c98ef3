// The time stamp of the log records.
#pragma once

#include <ctime>

constexpr int CLOCK_STAMP_BYTES = 25;

// The first 24 characters of ctime for the local time now with the day in two digits, as
// "Thu Jan 01 00:00:00 1970", NUL-terminated.
void clock_stamp(char out[CLOCK_STAMP_BYTES]);
// The same for a given time.
void clock_stamp_of(std::time_t when, char out[CLOCK_STAMP_BYTES]);
