// The settings dialogues (scale, memsize, dispsize, clear) and the status displays (inf,
// memoryaddress). The answers are read into a buffer of their own, so the rest of the
// command line runs as typed; at the end of input a dialogue ends without a change.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "expr/expr.h"
#include "funcs/funcs.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "session/messages.h"
#include "session/paging.h"
#include "session/storage_plan.h"
#include "session/texts.h"
#include "shell/commands.h"

constexpr int PRECISION_MAX = 50;
constexpr int DISPLAY_DIGITS_MIN = 10;
constexpr int DISPLAY_DIGITS_MAX = 464;
constexpr int MEMORY_SIZE_BOUND = 1000; // digits of the size answer are read up to it
constexpr int SEPARATOR = 57;
constexpr int STATUS_SEPARATOR = 67;

static Word answer_number[LITERAL_CAPACITY];

bool integer_from_text(const char* text, int length, long long* value) {
    if (length < 1 || length > PRSIZE) return false;
    if (mp_from_text(answer_number, LITERAL_CAPACITY, text, length) < 0) return false;
    if (mp_exponent(answer_number) != 0 || mp_length(answer_number) > 3) return false;
    long long v = mp_to_long(answer_number);
    *value = mp_sign(answer_number) < 0 ? -v : v;
    return true;
}

static void print_separator(int hyphens) {
    static const char line[] =
        "-------------------------------------------------------------------";
    static_assert(sizeof line - 1 == STATUS_SEPARATOR);
    con_print("\n");
    con_write_bytes(line, hyphens);
}

// Prompts and reads one answer: LINE_OK, or the end of the dialogue. An answer the line
// reader refuses (too long, a NUL byte) is reported and the question comes again; in a
// script it ends the dialogue, as the next line is a command again.
static int ask(const char* prompt, char* answer) {
    for (;;) {
        flush_user_files();
        int r = read_prompted_line(prompt, answer, LINE_BYTES, HISTORY_SKIP);
        Status refused = refused_line_status(r);
        if (refused == ST_OK) return r;
        report(refused);
        if (session.script.active) return r;
    }
}

// A script's answer that the dialogue does not take fails the answer's line, and the
// dialogue ends; true when that happened (at the console the question comes again).
static bool refused_in_script(Status status) {
    if (!session.script.active) return false;
    report_on_answer_line(status);
    return true;
}

static bool accept_precision(const char* text, long long* n) {
    return integer_from_text(text, static_cast<int>(std::strlen(text)), n) && *n >= 0 &&
           *n <= PRECISION_MAX;
}

// The display digits for an answer: v rounded up to a multiple of 8.
static bool accept_display_digits(const char* text, int* digits) {
    long long v;
    if (!integer_from_text(text, static_cast<int>(std::strlen(text)), &v)) return false;
    if (v < DISPLAY_DIGITS_MIN || v > DISPLAY_DIGITS_MAX) return false;
    *digits = static_cast<int>((v - 1) / 8 + 1) * 8;
    return true;
}

// The digits at the head of the answer; sizes 510 to 515 leave fewer slots than the
// lettered memories need, so the layout refuses them too. The table is laid out anew.
static bool accept_memory_size(const char* text) {
    const char* p = text;
    int size = read_decimal(&p, MEMORY_SIZE_BOUND);
    if (size < MEMORY_SIZE_MIN || size > MEMORY_SIZE_MAX) return false;
    return layout_memory_table(size, memory_count_for_size(size));
}

void scale_command() {
    print_separator(SEPARATOR);
    char answer[LINE_BYTES];
    long long n;
    while (ask(screen_text(TEXT_SCALE_QUESTION), answer) == LINE_OK && answer[0] != '\0') {
        if (accept_precision(answer, &n)) {
            session.precision = static_cast<int>(n);
            break;
        }
        if (refused_in_script(ST_SCALE_REFUSED)) break;
    }
    con_printf(screen_text(TEXT_SCALE_ANSWER), session.precision * 8);
    print_separator(SEPARATOR);
}

void dispsize_command() {
    print_separator(SEPARATOR);
    char answer[LINE_BYTES];
    while (ask(screen_text(TEXT_DISPSIZE_QUESTION), answer) == LINE_OK && answer[0] != '\0') {
        if (accept_display_digits(answer, &session.display_digits)) break;
        if (refused_in_script(ST_DISPSIZE_REFUSED)) break;
    }
    con_printf(screen_text(TEXT_DISPSIZE_ANSWER), session.display_digits);
    print_separator(SEPARATOR);
}

// Asks for a size until the table can be laid out for it. False at the end of input or on
// an answer a script gave that is refused, with the table as it was.
static bool ask_memory_size() {
    char answer[LINE_BYTES];
    while (ask(screen_text(TEXT_MEMSIZE_QUESTION), answer) == LINE_OK) {
        if (accept_memory_size(answer)) return true;
        if (refused_in_script(ST_MEMSIZE_REFUSED)) return false;
    }
    return false;
}

int memsize_command() {
    char answer[LINE_BYTES];
    print_separator(SEPARATOR);
    con_print(screen_text(TEXT_MEMSIZE_NOTICE));
    con_print(screen_text(TEXT_MEMSIZE_CLEARS));
    int r = ask(screen_text(TEXT_MEMSIZE_CONFIRM), answer);
    if (r != LINE_OK || !name_match(answer, "go")) {
        if (r == LINE_OK) refused_in_script(ST_MEMSIZE_NOT_CONFIRMED);
        con_write_bytes("--------------------------------------------------------", 56);
        return session.memory_count;
    }
    con_print("........................................................");
    if (ask_memory_size()) con_print(screen_text(TEXT_MEMSIZE_DONE));
    return session.memory_count;
}

void clear_command() {
    char answer[LINE_BYTES];
    print_separator(SEPARATOR);
    con_print(screen_text(TEXT_CLEAR_NOTICE));
    int r = ask(screen_text(TEXT_CLEAR_CONFIRM), answer);
    if (r == LINE_OK && name_match(answer, "clear")) {
        layout_memory_table(session.memory_size, session.memory_count);
        con_print(screen_text(TEXT_CLEAR_DONE));
    } else if (r == LINE_OK) {
        refused_in_script(ST_CLEAR_NOT_CONFIRMED);
    }
    print_separator(SEPARATOR);
}

// One setting of the command line that its dialogue would not take: told on standard error.
static bool refuse_setting(const char* option, const char* value, const char* range) {
    static char shown[NAME_SHOWN_BYTES];
    visible_name(value, shown, sizeof shown);
    std::fprintf(stderr, "tavix: %s takes %s, not '%s' (try tavix --help)\n", option, range, shown);
    return false;
}

bool apply_start_settings(const StartSettings& settings) {
    long long n;
    if (settings.scale != nullptr) {
        if (!accept_precision(settings.scale, &n))
            return refuse_setting("--scale", settings.scale, "0 to 50");
        session.precision = static_cast<int>(n);
    }
    if (settings.dispsize != nullptr &&
        !accept_display_digits(settings.dispsize, &session.display_digits))
        return refuse_setting("--dispsize", settings.dispsize, "10 to 464");
    if (settings.memsize != nullptr && !accept_memory_size(settings.memsize))
        return refuse_setting("--memsize", settings.memsize, "10 to 509");
    return true;
}

static void show_file_use(const UserFile* file) {
    if (file->flag != '1') {
        con_print(screen_text(TEXT_INF_FILE_UNUSED));
        return;
    }
    con_print(screen_text(TEXT_INF_FILE_USED));
    if (file->handle == nullptr) return;
    con_print("  ");
    con_write_name(file->name);
}

void inf_command() {
    print_separator(STATUS_SEPARATOR);
    con_printf(screen_text(TEXT_INF_SETTINGS), session.precision * 8, session.display_digits);
    con_printf(screen_text(TEXT_LAYOUT_MEMORY), session.memory_size, session.memory_count - 1);
    con_print(screen_text(TEXT_INF_RESULT_FILE));
    show_file_use(&session.result);
    con_print(screen_text(TEXT_INF_LOG_FILE));
    show_file_use(&session.log);
    con_print(screen_text(TEXT_INF_FUNCTIONS_FILE));
    if (session.functions.flag == '1') {
        con_print("            ");
        con_write_name(session.functions.name);
    } else {
        con_print(screen_text(TEXT_INF_NO_FUNCTIONS_FILE));
    }
    con_print(screen_text(TEXT_INF_VALUE));
    display_number(session.acc, session.display_digits, nullptr);
    print_separator(STATUS_SEPARATOR);
}

// linear(segment:offset), the segment counting paragraphs of 16 bytes.
static void print_area(const char* name, unsigned segment, unsigned offset) {
    con_printf("\n%-20s - %8lu(%5u:%5u)", name, 16ul * segment + offset, segment, offset);
}

static void print_block_area(const char* name, const void* place) {
    print_area(name, mp_address_segment(place), mp_address_offset(place));
}

// chwrk and cfhwrk are static data beside the storage block: they are listed as an area
// that follows the block, counted from the lower of their two addresses, so that neither
// shows the 0 of an area never assigned.
static void print_static_area(const char* name, const void* place) {
    auto a = reinterpret_cast<std::uintptr_t>(chwrk);
    auto b = reinterpret_cast<std::uintptr_t>(cfhwrk);
    auto at = STORAGE_BLOCK_BYTES + (reinterpret_cast<std::uintptr_t>(place) - (a < b ? a : b));
    print_area(name, static_cast<unsigned>(at / 16), static_cast<unsigned>(at % 16));
}

void memoryaddress_command() {
    const struct {
        const char* name;
        const void* place;
    } block_areas[] = {
        {"pai", funcs_areas.pai},
        {"log2", funcs_areas.log2},
        {"sqrt21", funcs_areas.sqrt21},
        {"tan16", funcs_areas.tan16},
        {"cwrk", funcs_areas.cwrk},
        {"cwrk2", funcs_areas.cwrk2},
        {"cwrk3", funcs_areas.cwrk3},
        {"cwrk4", funcs_areas.cwrk4},
        {"cwrk5", funcs_areas.cwrk5},
        {"cwrk6", funcs_areas.cwrk6},
        {"cplx", nullptr},
        {"cplx2", nullptr},
        {"cplx3", nullptr},
        {"cplx4", nullptr},
    };
    for (const auto& area : block_areas)
        print_block_area(area.name, area.place);
    print_static_area("chwrk", chwrk);
    print_static_area("cfhwrk", cfhwrk);
    print_block_area("cfuncwrk", expr_areas.cfuncwrk);
    print_block_area("cfuncwrk2", expr_areas.cfuncwrk2);
    print_block_area("cfuncstarea", expr_areas.cfuncstarea);
    wait_for_key(); // the three lines after it are shown even after a Ctrl-C
    con_printf("\n prsize    = %4d", PRSIZE);
    con_printf("\n stacksize = %4d", expr_areas.stacksize);
    con_printf("\n cstacksize= %4d", expr_areas.cstacksize);
    wait_for_key();
}
