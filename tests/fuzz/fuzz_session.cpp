// Whole sessions: the input is typed into the real command loop. Its first byte chooses the
// encoding and the files named at start-up; the rest is standard input, lines, keys and
// dialogue answers alike.
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/console.h"
#include "session/session.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_support.h"

// An endless replay is the user's own doing (exe with 0 rounds): once an input has run this
// long, a replay is stopped with Ctrl-C before its next command, as a user would stop it.
static constexpr long long REPLAY_LIMIT_MS = 50;

static bool replay_under_way() {
    return queue_replaying(&session.queue);
}

// The main loop's calls of the dispatcher come here (the link wraps them): each command is
// timed on its own. _Z8dispatchPKc is dispatch(const char*).
extern "C" void __real__Z8dispatchPKc(const char* text);
extern "C" void __wrap__Z8dispatchPKc(const char* text) {
    fuzz_watch_command();
    if (replay_under_way() && fuzz_input_ms() > REPLAY_LIMIT_MS) raise(SIGINT);
    __real__Z8dispatchPKc(text);
}

static const char* const START_FILES[] = {"result.txt", "log.txt", "functions.txt"};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_enter_scratch();
    fuzz_terminal_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int choice = size > 0 ? data[0] : 0;
    if (size > 0) {
        data++;
        size--;
    }
    fuzz_clear_scratch();
    fuzz_set_stdin(data, size);
    console_set_encoding((choice & 1) ? TextEncoding::ShiftJis : TextEncoding::Utf8);
    fuzz_watch_begin();
    start_session((choice >> 1) & 3, START_FILES);
    run_main_loop();
    fuzz_watch_end();
    con_flush();
    return 0;
}
