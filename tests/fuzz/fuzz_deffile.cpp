// The function-definition file on any bytes: its first line is the loadx argument, the rest
// the file. The file is listed (dispx) and loaded into the store, whose texts are then read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "macros/macros.h"
#include "macros/store.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_support.h"

static constexpr std::size_t ARG_BYTES = 32;
static const char FILE_NAME[] = "functions.txt";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_enter_scratch();
    fuzz_start_session(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char arg[ARG_BYTES] = {};
    std::size_t n = 0;
    while (n < size && n < ARG_BYTES - 1 && data[n] != '\n') {
        arg[n] = static_cast<char>(data[n]);
        n++;
    }
    std::size_t skip = n < size ? n + 1 : n;
    fuzz_write_file(FILE_NAME, data + skip, size - skip);
    static const std::uint8_t keys[] = "          ";
    fuzz_set_stdin(keys, sizeof keys - 1);
    fuzz_watch_begin();
    store_clear();
    session.functions.flag = '0';
    if (openx_command(FILE_NAME) != 0) std::abort();
    dispx_command();
    loadx_command(arg);
    for (int k = 1; k <= store_count(); k++)
        if (std::strlen(store_fetch(k)) > STORE_TEXT_MAX) std::abort();
    dispc_command("");
    closex_command();
    fuzz_watch_end();
    return 0;
}
