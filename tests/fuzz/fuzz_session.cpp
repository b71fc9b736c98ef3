// Whole sessions: the input is typed into the real command loop. Its first byte chooses the
// encoding and the files named at start-up; the rest is standard input, lines, keys and
// dialogue answers alike.
#include <cstddef>
#include <cstdint>

#include "platform/console.h"
#include "platform/terminal.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_support.h"

static const char* const START_FILES[] = {"result.txt", "log.txt", "functions.txt"};

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_enter_scratch();
    terminal_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int choice = size > 0 ? data[0] : 0;
    if (size > 0) {
        data++;
        size--;
    }
    fuzz_clear_scratch();
    fuzz_set_stdin(data, size);
    console_set_encoding((choice & 1) ? TextEncoding::ShiftJis : TextEncoding::Utf8);
    fuzz_arm_interrupts();
    start_session((choice >> 1) & 3, START_FILES);
    run_main_loop();
    fuzz_disarm_interrupts();
    con_flush();
    return 0;
}
