// The constants file reader on any bytes, read at a precision from the first byte as the
// calculator reads it: load, then drop what is unusable. A constant that is left must equal
// the true one within its guard unit (20 units of its last place, the checks' margin).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "funcs/common.h"
#include "funcs/funcs.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_support.h"

static constexpr int LIBRARY_WORDS = 100; // each constant's place
static constexpr int ROOM = 220;
static Word truth[4][ROOM]; // the true constants, 60 groups, from the built file

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_enter_scratch();
    fuzz_start_session(8);
    std::FILE* f = std::fopen(CONSTANTS_FILE_NAME, "rb");
    for (int i = 0; i < 4; i++)
        if (f == nullptr || read_keyed_number(101 + i, truth[i], f) == 0) std::abort();
    std::fclose(f);
    return 0;
}

// |x - truth| <= 20 units at x's exponent.
static bool near_truth(const MpNumber* x, const MpNumber* truth_value) {
    static Word diff[ROOM + 200];
    mp_copy(diff, x);
    mp_sub(diff, truth_value, ROUND_DOWN); // at the truth's finer exponent
    if (mp_sign(diff) < 0) negate(diff);
    (void)bring_to_exponent(diff, mp_exponent(x), ROUND_DOWN);
    MpHeader h = mp_read_header(diff);
    const Word* m = mp_mantissa(diff);
    for (int i = 0; i < h.length - 1; i++)
        if (m[i] != 0) return false;
    return m[h.length - 1] <= 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    int a = -(data[0] % 51) - 1;
    fuzz_write_file(CONSTANTS_FILE_NAME, data + 1, size - 1);
    MpNumber* const places[] = {funcs_areas.pai, funcs_areas.log2, funcs_areas.sqrt21,
                                funcs_areas.tan16};
    for (MpNumber* place : places)
        place[0] = 0;
    int status = load_constants(a);
    drop_unusable_constants(a);
    for (int i = 0; i < 4; i++) {
        if (places[i][0] == 0) continue;
        if (mp_length(places[i]) > LIBRARY_WORDS) std::abort();
        if (mp_exponent(places[i]) > a) std::abort();
        if (!near_truth(places[i], truth[i])) std::abort(); // a wrong constant
    }
    (void)status;
    return 0;
}
