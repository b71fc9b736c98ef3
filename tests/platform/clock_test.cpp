#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "platform/clock.h"

TEST(ClockStamp, HasTheShapeOfCtime)
{
    char out[CLOCK_STAMP_BYTES];
    std::memset(out, 'X', sizeof out);
    clock_stamp(out);
    ASSERT_EQ(out[24], '\0');
    std::regex shape("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                     "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                     "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    EXPECT_TRUE(std::regex_match(std::string(out), shape)) << out;
}

struct StampCase {
    std::time_t when;
    const char* text; // as `TZ=UTC date -d @when '+%a %b %e %H:%M:%S %Y'` prints it
};

static const StampCase stamp_cases[] = {
    {0, "Thu Jan  1 00:00:00 1970"},
    {951782400, "Tue Feb 29 00:00:00 2000"},
    {1798761599, "Thu Dec 31 23:59:59 2026"},
};

TEST(ClockStamp, GivesCtimeOfTheLocalTime)
{
    setenv("TZ", "UTC", 1);
    tzset();
    for (const StampCase& c : stamp_cases) {
        char out[CLOCK_STAMP_BYTES];
        clock_stamp_of(c.when, out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(ClockStamp, YearBeyondFourDigitsKeepsTheShape)
{
    setenv("TZ", "UTC", 1);
    tzset();
    char out[CLOCK_STAMP_BYTES];
    clock_stamp_of(static_cast<std::time_t>(400000000000LL), out);
    EXPECT_EQ(std::strlen(out), 24u);
}
