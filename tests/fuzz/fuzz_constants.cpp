// The constants file reader on any bytes: the file is read at a precision from the first
// byte. A constant it loads must be a number that fits the place it is loaded into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "funcs/funcs.h"
#include "shell/session.h"
#include "tests/fuzz/fuzz_support.h"

static constexpr int LIBRARY_WORDS = 100; // each constant's place

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_enter_scratch();
    fuzz_start_session(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    int precision = data[0] % 51;
    fuzz_write_file(CONSTANTS_FILE_NAME, data + 1, size - 1);
    MpNumber* const places[] = {mp_areas.pai, mp_areas.log2, mp_areas.sqrt21, mp_areas.tan16};
    for (MpNumber* place : places) place[0] = 0;
    int status = load_constants(-precision - 1);
    for (MpNumber* place : places) {
        if (place[0] == 0) continue;
        if (mp_length(place) > LIBRARY_WORDS) std::abort();
        if (mp_exponent(place) < -precision - 1) std::abort();
    }
    if (status == 0)
        for (MpNumber* place : places)
            if (place[0] == 0) std::abort(); // success with a constant missing
    return 0;
}
