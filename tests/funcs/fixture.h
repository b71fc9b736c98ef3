// The storage block laid out as the calculator lays it out, and helpers to feed the
// functions decimal text and read their results cut as the calculator cuts them.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "arith/renop.h"

// Room of each argument and result number below.
constexpr int NUMBER_ROOM = 260;

class FuncsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    // Loads the constants at the working exponent of precision P (groups of eight places).
    static void use_precision(int P);
    static int work_exponent(int P) { return -P - 1; }

    // The number written as text, in one of three argument places.
    static MpNumber* number_x(const char* text);
    static MpNumber* number_y(const char* text);
    static MpNumber* result();
    // The fixed-point text of x after the cut to P groups (ROUND_DOWN).
    static std::string cut_text(const MpNumber* x, int P);
    // The fixed-point text of x as it stands.
    static std::string full_text(const MpNumber* x);
};
