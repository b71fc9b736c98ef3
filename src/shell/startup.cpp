// Start-up: banner, defaults, the storage block, the constants, the accumulator, the files
// named on the command line, the empty store and queue, the memory table, the status display.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "expr/expr.h"
#include "funcs/funcs.h"
#include "macros/macros.h"
#include "macros/store.h"
#include "platform/console.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/storage_plan.h"
#include "session/texts.h"
#include "shell/commands.h"
#include "shell/shell.h"

constexpr int START_PRECISION = 8;
constexpr int START_DISPLAY_DIGITS = 72;
constexpr int START_MEMORY_SIZE = 100;
constexpr int LIBRARY_WORDS = 100;
constexpr int EXPR_WORK_WORDS = 100;
constexpr int EXPR_STACK_WORDS = 800;
constexpr int EXPR_STACK_DEPTH = 128;

// The library's areas take 17 word lengths (four constants, the work area, six scratch
// numbers of two); the evaluator's, the accumulator and the memory region follow.
static_assert(17 * LIBRARY_WORDS + 4 * EXPR_WORK_WORDS + EXPR_STACK_WORDS + ACCUMULATOR_WORDS +
                  MEMORY_REGION_WORDS <=
              STORAGE_WORDS);

static void set_default_parameters() {
    session.precision = START_PRECISION;
    session.display_digits = START_DISPLAY_DIGITS;
    session.memory_size = START_MEMORY_SIZE;
    session.memory_count = MEMORY_REGION_WORDS / START_MEMORY_SIZE;
}

static void lay_out_storage() {
    Word* after_library = mp_setup(storage, LIBRARY_WORDS);
    session.acc =
        expr_setup(after_library, EXPR_WORK_WORDS, EXPR_STACK_WORDS, cfhwrk, EXPR_STACK_DEPTH);
    session.memory_region = session.acc + ACCUMULATOR_WORDS;
}

static void clear_user_file(UserFile* file) {
    file->handle = nullptr;
    file->flag = '0';
    file->name[0] = '\0';
    file->write_failed = false;
}

static void reset_status_block() {
    clear_user_file(&session.result);
    clear_user_file(&session.log);
    clear_user_file(&session.functions);
    session.single_command = '1';
}

static void notice_long_name(const char* name) {
    if (std::strlen(name) >= NAME_FIELD_BYTES)
        std::fprintf(stderr, screen_text(TEXT_LONG_NAME_NOTICE), NAME_FIELD_BYTES - 1);
}

// A file named on the command line that could not be opened: told on standard error in
// every mode (the console may be the result's only witness), and a script fails.
static void tell_not_opened(const char* name) {
    int error = errno;
    if (session.script.active) session.script.failed = true;
    if (std::strlen(name) >= NAME_FIELD_BYTES) return; // the long-name notice has told it
    static char shown[NAME_SHOWN_BYTES];
    visible_name(name, shown, sizeof shown);
    con_flush();
    std::fprintf(stderr, "tavix: %s: %s\n", shown, std::strerror(error));
}

// One name: the result file; two: result and log file; three: also the definitions file.
// Each name is taken whole, blanks and all: it is one argument.
static void open_named_files(int file_count, const char* const* file_names) {
    for (int i = 0; i < file_count && i < 3; i++)
        notice_long_name(file_names[i]);
    if (file_count >= 1 && !open_named_user_file(&session.result, file_names[0], "a"))
        tell_not_opened(file_names[0]);
    if (file_count >= 2 && !open_named_user_file(&session.log, file_names[1], "a"))
        tell_not_opened(file_names[1]);
    if (file_count == 3 && !open_function_file(file_names[2])) tell_not_opened(file_names[2]);
}

static void empty_store_and_queue() {
    store_clear();
    queue_clear(&session.queue);
    session.queue.rounds_started = 0;
    session.queue.replays = 0;
}

bool start_session(int file_count, const char* const* file_names, bool quiet,
                   const StartSettings* settings) {
    if (!quiet) {
        con_print(screen_text(TEXT_BANNER_TITLE));
        con_print(screen_text(TEXT_BANNER_CREDIT));
    }
    set_default_parameters();
    lay_out_storage();
    if (settings != nullptr && !apply_start_settings(*settings)) return false;
    load_constants_telling(true);
    mp_set_limit(LENGTH_LIMIT);
    mp_from_text(session.acc, LITERAL_CAPACITY, "0", 1);
    reset_status_block();
    open_named_files(file_count, file_names);
    empty_store_and_queue();
    layout_memory_table(session.memory_size, session.memory_count);
    session.rest = nullptr;
    offer_completion_names();
    if (!quiet) inf_command();
    return true;
}
