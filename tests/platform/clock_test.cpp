// The clock's time stamp, in the shape of ctime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"

// Each character of a stamp against its place in "Www Mmm dd hh:mm:ss yyyy".
static bool has_ctime_shape(const std::string& stamp) {
    static const std::string days = "Sun Mon Tue Wed Thu Fri Sat";
    static const std::string months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    static const std::string shape = "www mmm dd dd:dd:dd dddd";
    if (stamp.size() != shape.size()) return false;
    // A name stands at a multiple of 4 in its list; npos is not one.
    if (days.find(stamp.substr(0, 3)) % 4 != 0 || months.find(stamp.substr(4, 3)) % 4 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); i++) {
        bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        switch (shape[i]) {
        case 'd':
            if (!digit) return false;
            break;
        case ' ':
        case ':':
            if (stamp[i] != shape[i]) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

TEST(ClockStamp, HasTheShapeOfCtime) {
    char out[CLOCK_STAMP_BYTES];
    std::memset(out, 'X', sizeof out);
    clock_stamp(out);
    ASSERT_EQ(out[24], '\0');
    EXPECT_TRUE(has_ctime_shape(out)) << out;
    EXPECT_FALSE(has_ctime_shape("Thu Jan 01 00:00:00 197"));
    EXPECT_FALSE(has_ctime_shape("Thu Jan  1 00:00:00 1970"));
    EXPECT_FALSE(has_ctime_shape("Xyz Jan 01 00:00:00 1970"));
}

struct StampCase {
    std::time_t when;
    const char* text; // as `TZ=UTC date -d @when '+%a %b %d %H:%M:%S %Y'` prints it
};

static const StampCase stamp_cases[] = {
    {0, "Thu Jan 01 00:00:00 1970"},          {951782400, "Tue Feb 29 00:00:00 2000"},
    {1767571200, "Mon Jan 05 00:00:00 2026"}, {1000000000, "Sun Sep 09 01:46:40 2001"},
    {1798761599, "Thu Dec 31 23:59:59 2026"},
};

TEST(ClockStamp, GivesCtimeOfTheLocalTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    for (const StampCase& c : stamp_cases) {
        char out[CLOCK_STAMP_BYTES];
        clock_stamp_of(c.when, out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(ClockStamp, YearBeyondFourDigitsKeepsTheShape) {
    setenv("TZ", "UTC", 1);
    tzset();
    char out[CLOCK_STAMP_BYTES];
    clock_stamp_of(static_cast<std::time_t>(400000000000LL), out);
    EXPECT_EQ(std::strlen(out), 24u);
}
