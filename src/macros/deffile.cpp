// The function-definition file: savex writes stored functions into a text file, one a line;
// openx and closex name the file, dispx lists it and loadx stores chosen lines as functions.
// No stream stays open between commands.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "expr/expr.h"
#include "macros/macros.h"
#include "macros/store.h"
#include "macros/work_buffer.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "session/arguments.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/texts.h"
#include "session/user_files.h"

constexpr int NUMBER_BOUND = 999;
constexpr int ALL_LINES = 9999;
constexpr int DISPX_LINES_PER_PAGE = 20;

static char* const work = work_buffer;

// --- savex -------------------------------------------------------------------------------

// The functions to write: first..last, or for n and - the count from the newest in first.
struct SaveChoice {
    char selector; // 'A' for all, or a, o, n, +, -
    int first;
    int last;
};

static char read_save_selector(const char** p) {
    if (name_match(*p, "all")) {
        *p += 3;
        return 'A';
    }
    char c = **p;
    if (c == 'a' || c == 'o' || c == 'n' || c == '+' || c == '-') {
        ++*p;
        return c;
    }
    return '+';
}

static Status read_save_choice(const char** p, SaveChoice* choice) {
    int count = store_count();
    choice->selector = read_save_selector(p);
    if (count == 0) return ST_NOTHING_TO_SAVE;
    if (choice->selector == 'A' || choice->selector == 'a') {
        choice->first = 1;
        choice->last = count;
        return ST_OK;
    }
    *p = skip_spaces(*p);
    int k = read_decimal(p, NUMBER_BOUND, nullptr);
    if (k == 0 || k > count) return ST_NOTHING_TO_SAVE;
    choice->first = k;
    choice->last = k;
    if (choice->selector == '+') {
        *p = skip_spaces(*p);
        int m = read_decimal(p, NUMBER_BOUND, nullptr);
        if (m > k) choice->last = m < count ? m : count;
    }
    return ST_OK;
}

// The fopen mode.
static Status read_save_mode(const char** p, const char** mode) {
    *mode = "a";
    *p = skip_spaces(*p);
    if (**p != '/') return ST_OK;
    char c = (*p)[1];
    if (c != 'a' && c != 'w') return ST_BAD_SAVE_MODE;
    *mode = c == 'a' ? "a" : "w";
    *p = skip_spaces(*p + 2);
    return ST_OK;
}

static bool save_function(std::FILE* f, int shown, int n) {
    const char* text = store_fetch(n);
    con_printf("\n (%d) ", shown);
    con_write_shown_text(text);
    return file_write_bytes(f, text, std::strlen(text)) && file_write_bytes(f, "\n", 1);
}

static bool save_choice(std::FILE* f, const SaveChoice* choice) {
    int count = store_count();
    bool ok = true;
    switch (choice->selector) {
    case 'n':
        for (int i = 1; i <= choice->first; ++i)
            ok = save_function(f, i, count + 1 - i) && ok;
        break;
    case '-':
        ok = save_function(f, choice->first, count + 1 - choice->first);
        break;
    case 'o':
        for (int i = 1; i <= choice->first; ++i)
            ok = save_function(f, i, i) && ok;
        break;
    default:
        for (int i = choice->first; i <= choice->last; ++i)
            ok = save_function(f, i, i) && ok;
        break;
    }
    return ok;
}

static bool write_choice(std::FILE* f, void* choice) {
    return save_choice(f, static_cast<const SaveChoice*>(choice));
}

// The chosen functions written into the file where it is (appended, or a device written
// to); false when the file cannot be opened, else written tells whether every byte went.
static bool write_in_place(const char* name, const char* mode, const SaveChoice* choice,
                           bool* written) {
    std::FILE* f = open_without_waiting(name, mode);
    if (f == nullptr) return false;
    *written = save_choice(f, choice);
    *written = std::fclose(f) == 0 && *written;
    return true;
}

// /w over a regular file (or a name not there yet) puts a whole new file in its place, so
// that a failed write leaves the old one as it was; anything else is written in place, and
// so is a file whose folder takes no new file while the file itself may be written.
static bool write_over(const char* name, SaveChoice* choice, bool* written) {
    struct stat info;
    bool whole = stat(name, &info) == 0 ? S_ISREG(info.st_mode) : lstat(name, &info) != 0;
    if (!whole) return write_in_place(name, "w", choice, written);
    ReplaceResult r = replace_file_whole(name, NewFileMode::AsBefore, write_choice, choice);
    *written = r == REPLACE_DONE;
    if (r != REPLACE_NO_TEMPORARY) return true;
    return (errno == EACCES || errno == EPERM) && write_in_place(name, "w", choice, written);
}

Status savex_command(const char* arg) {
    const char* p = skip_spaces(arg);
    SaveChoice choice;
    Status result = read_save_choice(&p, &choice);
    const char* mode = "a";
    if (result == ST_OK) result = read_save_mode(&p, &mode);
    if (result != ST_OK) return result;
    char name[LINE_BYTES];
    int length = 0;
    while (p[length] != 0 && p[length] != ' ' && length < LINE_BYTES - 1)
        ++length;
    std::memcpy(name, p, length);
    name[length] = 0;
    bool written = false;
    bool opened = length > 0 && (mode[0] == 'w' ? write_over(name, &choice, &written)
                                                : write_in_place(name, mode, &choice, &written));
    if (!opened) return ST_SAVE_FILE_FAILED;
    // A failed write is not a save: say so rather than report success.
    if (!written) {
        report_name(ST_WRITE_FAILED, name);
        return ST_REPORTED;
    }
    return ST_OK;
}

// --- openx, closex -------------------------------------------------------------------------

// The stream opened to check the name is not kept.
static bool keep_function_file_closed(bool opened) {
    if (!opened) return false;
    std::fclose(session.functions.handle);
    session.functions.handle = nullptr;
    return true;
}

// Records the name (the first word of the text) and checks that it can be opened for
// appending as a regular file. false when it cannot.
static bool name_function_file(const char* text) {
    return keep_function_file_closed(open_user_file(&session.functions, text, "a"));
}

// The name on the command line, taken whole.
bool open_function_file(const char* name) {
    return keep_function_file_closed(open_named_user_file(&session.functions, name, "a"));
}

Status openx_command(const char* arg) {
    if (session.functions.flag == '1') return ST_ALREADY_DEFINED;
    if (!name_function_file(arg)) return ST_CANNOT_DEFINE;
    return ST_OK;
}

Status closex_command() {
    if (session.functions.flag != '1') return ST_NOT_DEFINED;
    session.functions.flag = '0';
    return ST_OK;
}

// --- reading the file ----------------------------------------------------------------------

// One line of f into work, without its line break (LF, or CR LF); a line longer than the
// buffer keeps its first 511 bytes and the rest is passed over. Returns the bytes kept (a
// NUL byte of the line among them), or -1 at the end of the file and on Ctrl-C, which may
// come in a line of any length.
static int read_file_line(std::FILE* f) {
    int length = 0;
    int c = interrupt_pending() ? EOF : std::fgetc(f);
    if (c == EOF) return -1;
    while (c != EOF && c != '\n') {
        if (interrupt_pending()) return -1;
        if (length < WORK_BUFFER_BYTES - 1) work[length++] = static_cast<char>(c);
        c = std::fgetc(f);
    }
    if (length > 0 && work[length - 1] == '\r') --length;
    work[length] = 0;
    return length;
}

static std::FILE* open_for_reading() {
    // a directory or a device is no definition file
    return open_regular_file(session.functions.name, "r");
}

// After the 20th, 40th, ... line: a blank goes on, any other key ends the listing. A script
// lists the whole file.
static bool listing_goes_on(int line) {
    if (interrupt_pending()) return false;
    if (line % DISPX_LINES_PER_PAGE != 0) return true;
    con_print(screen_text(TEXT_DISPX_MORE));
    con_flush();
    if (session.script.active) return true; // a script's next line is no key: the whole file
    return con_read_key() == ' ';
}

// A read that failed ends the lines as the end of the file does: it is told, not taken for
// an empty file.
static Status close_after_reading(std::FILE* f) {
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (!failed) return ST_OK;
    report_name(ST_READ_FAILED, session.functions.name);
    return ST_REPORTED;
}

Status dispx_command() {
    std::FILE* f = open_for_reading();
    if (f == nullptr) return ST_NOT_DEFINED;
    int line = 0;
    for (int length = read_file_line(f); length >= 0; length = read_file_line(f)) {
        con_print("\n");
        con_write_name(session.functions.name);
        con_printf("(%d):", ++line);
        con_write_shown(work, static_cast<std::size_t>(length));
        if (!listing_goes_on(line)) break;
    }
    return close_after_reading(f);
}

// --- loadx -------------------------------------------------------------------------------

struct LoadChoice {
    int position; // 0: append
    int first;
    int last;
};

// A number of the loadx argument: digits or nothing at all, then blanks.
static bool read_load_number(const char** p, int* value) {
    if (**p != 0 && !is_decimal_digit(**p)) return false;
    *value = read_decimal(p, NUMBER_BOUND, nullptr);
    *p = skip_spaces(*p);
    return true;
}

// "/p first last", each part optional. false for a bad argument.
static bool read_load_choice(const char* arg, LoadChoice* choice) {
    const char* p = skip_spaces(arg);
    choice->position = 0;
    if (*p == '/') {
        ++p;
        if (!read_load_number(&p, &choice->position)) return false;
    }
    if (!read_load_number(&p, &choice->first) || !read_load_number(&p, &choice->last)) return false;
    if (choice->last == 0) choice->last = choice->first == 0 ? ALL_LINES : choice->first;
    return true;
}

// A NUL byte would cut the function short, a mark byte would break the store.
static bool holds_unusable_byte(int length) {
    return static_cast<int>(std::strlen(work)) != length || store_holds_mark_byte(work);
}

static void load_lines(std::FILE* f, LoadChoice* choice) {
    int length = 0;
    for (int line = 1; line <= choice->last && (length = read_file_line(f)) >= 0; ++line) {
        if (line < choice->first) continue;
        if (holds_unusable_byte(length)) {
            con_print("\n");
            report_number(ST_UNUSABLE_LINE, line);
            return;
        }
        if (store_define(work) != STORE_OK) return; // a full store ends the load
        con_printf("\n(%d):", line);
        con_write_shown_text(work);
        if (choice->position != 0) store_move_newest(choice->position++);
    }
}

// The chosen lines are read through once before any is stored, so that a file that cannot
// be read leaves the store as it was.
static bool chosen_lines_readable(std::FILE* f, const LoadChoice* choice) {
    int line = 0;
    while (line < choice->last && read_file_line(f) >= 0)
        ++line;
    if (std::ferror(f) != 0) return false; // kept for close_after_reading
    std::rewind(f);
    return true;
}

Status loadx_command(const char* arg) {
    LoadChoice choice;
    if (!read_load_choice(arg, &choice)) return ST_BAD_NUMBER;
    if (choice.last < choice.first) return ST_OK;
    std::FILE* f = open_for_reading();
    if (f == nullptr) return ST_NOT_DEFINED;
    if (chosen_lines_readable(f, &choice)) load_lines(f, &choice);
    return close_after_reading(f);
}
