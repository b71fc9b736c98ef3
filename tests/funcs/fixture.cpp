// The functions' test fixture: the storage plan laid out once, numbers from text, the texts of
// results.
#include "fixture.h"

#include <cstring>

#include "expr/expr.h"
#include "funcs/funcs.h"
#include "session/storage_plan.h"

// Provides the static storage in which the number library and evaluator are laid out once per
// suite, then converts texts into fixed argument places and results back into text. Each place is
// reused, so a second number_x call overwrites the first number.
static Word block[32768];
static unsigned char byte_stack[256];
static Word place_x[NUMBER_ROOM], place_y[NUMBER_ROOM], place_result[NUMBER_ROOM];
static Word cut_place[NUMBER_ROOM];

void FuncsTest::SetUpTestSuite() {
    Word* p = mp_setup(block, 100);
    ASSERT_NE(p, nullptr);
    // The layout is chained: expr_setup continues at the pointer mp_setup returned, so the order
    // matters.
    p = expr_setup(p, 100, 800, byte_stack, 128);
    ASSERT_NE(p, nullptr);
    mp_set_limit(200);
}

void FuncsTest::use_precision(int P) {
    ASSERT_EQ(load_constants(work_exponent(P)), 0);
}

static MpNumber* convert(Word* place, const char* text) {
    const int words = mp_from_text(place, LITERAL_CAPACITY, text, int(std::strlen(text)));
    EXPECT_GT(words, 0) << text;
    return place;
}

MpNumber* FuncsTest::number_x(const char* text) {
    return convert(place_x, text);
}
MpNumber* FuncsTest::number_y(const char* text) {
    return convert(place_y, text);
}
MpNumber* FuncsTest::result() {
    return place_result;
}

std::string FuncsTest::full_text(const MpNumber* x) {
    static char buf[200000]; // 20000! has 77338 digits
    if (mp_load_work(x) != 0) return "(too long)";
    // The text does not start at buf but at the returned offset; a negative offset means a
    // refusal.
    const int at = mp_work_to_text(buf, sizeof buf - 1);
    return at < 0 ? "(refused)" : std::string(buf + at);
}

std::string FuncsTest::cut_text(const MpNumber* x, int P) {
    mp_copy(cut_place, x);
    // Multiplying by 1 leaves the value alone and serves to force exponent -P, cutting toward
    // zero: P = 2 keeps 16 places. It works on a copy because the multiplication is done in place.
    mp_mul_small(cut_place, 1, EXP_GIVEN, ROUND_DOWN, -P);
    return full_text(cut_place);
}
