// The prompt's line editor, on libedit: emacs keys, a history of this run's lines, Ctrl-R to
// search it. libedit reads its keys through us (input_bytes.h), so Ctrl-C, the signals that
// end the run and the bytes read ahead are handled as for every other reader.
//
// libedit works on wide characters and writes them in the C library's locale, which is
// therefore set to C.UTF-8 for the run. UTF-8 lines are edited by character and drawn by
// column. In Shift-JIS every byte is a character of its own, as in the rtv/edc editor: bytes
// from 0x80 on are handed over as private-use code points, one column each (a Shift-JIS
// byte takes one column on its terminal), and the editor's output is turned back into bytes
// on its way to the terminal.
//
// libedit is loaded when the prompt starts on a terminal, not linked: a piped run does not
// pay for loading and relocating it and the libraries it needs.
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <dlfcn.h>
#include <histedit.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/input_bytes.h"
#include "platform/prompt_editor.h"
#include "platform/terminal.h"

// --- the library ---------------------------------------------------------------------------

// The entry points we call, found in the loaded library. The macros below keep libedit's own
// names at the call sites; an entry point not listed here fails the link.
struct LibeditCalls {
    decltype(&::el_init_fd) init_fd;
    decltype(&::el_set) set;
    decltype(&::el_wset) wset;
    decltype(&::el_wgets) wgets;
    decltype(&::el_wline) wline;
    decltype(&::el_cursor) cursor;
    decltype(&::el_deletestr) deletestr; // el_wdeletestr is a name for it
    decltype(&::el_winsertstr) winsertstr;
    decltype(&::history_winit) history_winit;
    decltype(&::history_w) history_w;
};
static LibeditCalls libedit;

template <typename Function> static bool find_call(void* library, const char* name, Function* f) {
    *f = reinterpret_cast<Function>(dlsym(library, name));
    return *f != nullptr;
}

static bool load_libedit() {
    void* library = dlopen(TAVIX_LIBEDIT_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    return find_call(library, "el_init_fd", &libedit.init_fd) &&
           find_call(library, "el_set", &libedit.set) &&
           find_call(library, "el_wset", &libedit.wset) &&
           find_call(library, "el_wgets", &libedit.wgets) &&
           find_call(library, "el_wline", &libedit.wline) &&
           find_call(library, "el_cursor", &libedit.cursor) &&
           find_call(library, "el_deletestr", &libedit.deletestr) &&
           find_call(library, "el_winsertstr", &libedit.winsertstr) &&
           find_call(library, "history_winit", &libedit.history_winit) &&
           find_call(library, "history_w", &libedit.history_w);
}

#define el_init_fd (*libedit.init_fd)
#define el_set (*libedit.set)
#define el_wset (*libedit.wset)
#define el_wgets (*libedit.wgets)
#define el_wline (*libedit.wline)
#define el_cursor (*libedit.cursor)
#undef el_wdeletestr
#define el_wdeletestr (*libedit.deletestr)
#define el_winsertstr (*libedit.winsertstr)
#define history_winit (*libedit.history_winit)
#define history_w (*libedit.history_w)

static constexpr int PROMPT_CHARS = 512;
static constexpr int HISTORY_LINES = 1000;
static constexpr wchar_t BYTE_CHAR_BASE = 0xF700; // Shift-JIS byte b >= 0x80 is BASE + b

enum ReadStop { STOP_NONE, STOP_INTERRUPTED, STOP_ENDED };

static EditLine* editor = nullptr;
static HistoryW* line_history = nullptr;
static bool byte_chars = false; // Shift-JIS: one character per byte
static wchar_t prompt_text[PROMPT_CHARS];
static ReadStop read_stop = STOP_NONE;

// --- characters and bytes -----------------------------------------------------------------

static wchar_t char_of_byte(unsigned char b) {
    return b < 0x80 ? static_cast<wchar_t>(b) : BYTE_CHAR_BASE + b;
}

static bool is_byte_char(wchar_t c) {
    return c >= BYTE_CHAR_BASE + 0x80 && c <= BYTE_CHAR_BASE + 0xFF;
}

// The run-encoding bytes of one character (at most MB_LEN_MAX); 0 when it has none.
static int bytes_of_char(wchar_t c, char* out) {
    if (!byte_chars) {
        std::mbstate_t state{};
        std::size_t n = std::wcrtomb(out, c, &state);
        return n == static_cast<std::size_t>(-1) ? 0 : static_cast<int>(n);
    }
    if (c < 0x80)
        out[0] = static_cast<char>(c);
    else if (is_byte_char(c))
        out[0] = static_cast<char>(c - BYTE_CHAR_BASE);
    else
        return 0;
    return 1;
}

// Run-encoding bytes into characters, NUL-terminated within size.
static void chars_of_bytes(const char* bytes, wchar_t* out, int size) {
    int n = 0;
    std::mbstate_t state{};
    for (const char* p = bytes; *p != '\0' && n < size - 1;) {
        if (byte_chars) {
            out[n++] = char_of_byte(static_cast<unsigned char>(*p++));
            continue;
        }
        std::size_t used = std::mbrtowc(&out[n], p, std::strlen(p), &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) break;
        n++;
        p += used;
    }
    out[n] = L'\0';
}

// --- Shift-JIS output: the editor's UTF-8 back into bytes --------------------------------

struct ByteCharOutput {
    unsigned char pending[4]; // an unfinished UTF-8 sequence
    int held;
};
static ByteCharOutput byte_output;

static bool write_all(const unsigned char* bytes, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

static int utf8_sequence_length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// A finished sequence: a byte character becomes its byte, anything else goes out as it came.
static void put_sequence(ByteCharOutput* out) {
    wchar_t c = 0;
    if (out->held == 3) {
        c = static_cast<wchar_t>(((out->pending[0] & 0x0F) << 12) |
                                 ((out->pending[1] & 0x3F) << 6) | (out->pending[2] & 0x3F));
    }
    if (is_byte_char(c)) {
        unsigned char b = static_cast<unsigned char>(c - BYTE_CHAR_BASE);
        write_all(&b, 1);
    } else {
        write_all(out->pending, static_cast<std::size_t>(out->held));
    }
    out->held = 0;
}

static ssize_t write_byte_chars(void* cookie, const char* data, std::size_t n) {
    auto* out = static_cast<ByteCharOutput*>(cookie);
    for (std::size_t i = 0; i < n; i++) {
        auto b = static_cast<unsigned char>(data[i]);
        if (out->held > 0 && (b & 0xC0) != 0x80) put_sequence(out); // cut short
        out->pending[out->held++] = b;
        if (out->held == utf8_sequence_length(out->pending[0])) put_sequence(out);
    }
    return static_cast<ssize_t>(n);
}

static std::FILE* open_byte_char_output() {
    cookie_io_functions_t io = {};
    io.write = write_byte_chars;
    return fopencookie(&byte_output, "w", io);
}

// --- keys ---------------------------------------------------------------------------------

// libedit's key reader: 1 with a character, 0 at the end of input, -1 after Ctrl-C.
static int read_editor_char(EditLine* el, wchar_t* out) {
    if (read_stop != STOP_NONE) return read_stop == STOP_ENDED ? 0 : -1;
    std::mbstate_t state{};
    bool partial = false;
    for (;;) {
        int b = input_next_byte(-1);
        if (terminal_take_resumed()) el_wset(el, EL_REFRESH); // back from Ctrl-Z: draw again
        if (b == INPUT_INTERRUPTED) {
            read_stop = STOP_INTERRUPTED;
            return -1;
        }
        if (b == INPUT_END) {
            read_stop = STOP_ENDED;
            return 0;
        }
        if (byte_chars) {
            *out = char_of_byte(static_cast<unsigned char>(b));
            return 1;
        }
        char c = static_cast<char>(b);
        std::size_t n = std::mbrtowc(out, &c, 1, &state);
        if (n == static_cast<std::size_t>(-1) && partial) { // cut short: this byte may begin anew
            state = std::mbstate_t{};
            n = std::mbrtowc(out, &c, 1, &state);
        }
        partial = n == static_cast<std::size_t>(-2);
        if (partial) continue;
        if (n != static_cast<std::size_t>(-1)) return 1;
        state = std::mbstate_t{}; // a byte that begins no character is dropped
    }
}

static unsigned char ignore_key(EditLine*, int) {
    return CC_NORM;
}

// Ctrl-R: the newest earlier line that holds the text typed so far, as plain text (a
// calculator's lines are full of pattern characters); pressed again, the one before it.
// libedit's own incremental search draws a prompt of wide characters wrongly.
static wchar_t search_text[PROMPT_CHARS];
static wchar_t search_result[PROMPT_CHARS]; // the line the last search brought back
static int search_below = 0;                // events from this number on were passed over

static void copy_chars(const wchar_t* from, std::size_t n, wchar_t* to) {
    if (n > PROMPT_CHARS - 1) n = PROMPT_CHARS - 1;
    std::wmemcpy(to, from, n);
    to[n] = L'\0';
}

static unsigned char search_history(EditLine* el, int) {
    const LineInfoW* line = el_wline(el);
    auto length = static_cast<std::size_t>(line->lastchar - line->buffer);
    bool again = search_result[0] != L'\0' && std::wcslen(search_result) == length &&
                 std::wmemcmp(line->buffer, search_result, length) == 0;
    if (!again) {
        copy_chars(line->buffer, length, search_text);
        search_below = INT_MAX;
    }
    HistEventW event;
    for (int r = history_w(line_history, &event, H_FIRST); r != -1;
         r = history_w(line_history, &event, H_NEXT)) {
        if (event.num >= search_below || std::wcsstr(event.str, search_text) == nullptr) continue;
        search_below = event.num;
        copy_chars(event.str, std::wcslen(event.str), search_result);
        el_cursor(el, static_cast<int>(length)); // to the end, then all of it goes
        el_wdeletestr(el, static_cast<int>(length));
        el_winsertstr(el, search_result);
        return CC_REFRESH;
    }
    return CC_REFRESH_BEEP; // no earlier line holds it
}

// Keys the terminals send that libedit does not know by itself, and the function keys,
// which would otherwise leave the tail of their sequence in the line.
static void bind_keys(EditLine* el) {
    static const char* const bindings[][2] = {
        {"^U", "vi-kill-line-prev"},       {"^W", "ed-delete-prev-word"},
        {"\\e[H", "ed-move-to-beg"},       {"\\eOH", "ed-move-to-beg"},
        {"\\e[1~", "ed-move-to-beg"},      {"\\e[7~", "ed-move-to-beg"},
        {"\\e[F", "ed-move-to-end"},       {"\\eOF", "ed-move-to-end"},
        {"\\e[4~", "ed-move-to-end"},      {"\\e[8~", "ed-move-to-end"},
        {"\\e[3~", "ed-delete-next-char"}, {"\\e[1;5D", "ed-prev-word"},
        {"\\e[1;5C", "em-next-word"},
    };
    for (const auto& b : bindings)
        el_set(el, EL_BIND, b[0], b[1], nullptr);
    el_set(el, EL_ADDFN, "tavix-ignore", "does nothing", ignore_key);
    el_set(el, EL_ADDFN, "tavix-search", "brings back an earlier line holding the text",
           search_history);
    el_set(el, EL_BIND, "^R", "tavix-search", nullptr);
    static const char* const ignored[] = {
        "\\e[2~",  "\\e[5~",  "\\e[6~",  "\\eOP",   "\\eOQ",   "\\eOR",   "\\eOS",
        "\\e[11~", "\\e[12~", "\\e[13~", "\\e[14~", "\\e[15~", "\\e[17~", "\\e[18~",
        "\\e[19~", "\\e[20~", "\\e[21~", "\\e[23~", "\\e[24~", "\\e[Z",
    };
    for (const char* key : ignored)
        el_set(el, EL_BIND, key, "tavix-ignore", nullptr);
}

static wchar_t* show_prompt(EditLine*) {
    return prompt_text;
}

// Between lines the terminal stays as the editor leaves it, but quiet: no echo, no line
// discipline, so that keys typed during a computation or after an rtv line wait unseen.
static bool set_up_editor() {
    std::FILE* out = stdout;
    if (byte_chars && (out = open_byte_char_output()) == nullptr) return false;
    editor = el_init_fd("tavix", stdin, out, stderr, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    line_history = history_winit();
    if (editor == nullptr || line_history == nullptr) return false;
    HistEventW event;
    history_w(line_history, &event, H_SETSIZE, HISTORY_LINES);
    history_w(line_history, &event, H_SETUNIQUE, 1);
    el_set(editor, EL_EDITOR, "emacs");
    el_wset(editor, EL_PROMPT, show_prompt);
    el_wset(editor, EL_HIST, history_w, line_history);
    el_wset(editor, EL_GETCFN, read_editor_char);
    bind_keys(editor);
    // libedit misplaces the cursor after inserting or deleting terminal cells before a wide
    // character; without those capabilities it writes the rest of the line out instead.
    static const char* const cell_edits[] = {"dc", "DC", "ic", "IC", "im", "ei"};
    for (const char* cap : cell_edits)
        el_set(editor, EL_SETTC, cap, "", nullptr);
    return el_set(editor, EL_SETTY, "-x", "-icanon", "-echo", "-iexten", "-icrnl", nullptr) == 0;
}

bool prompt_editor_start() {
    if (!load_libedit()) return false; // lines are then read plainly
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) return false;
    byte_chars = console_encoding() == TextEncoding::ShiftJis;
    return terminal_hold(set_up_editor);
}

// --- lines --------------------------------------------------------------------------------

// Ctrl-C: the cursor goes to the end of the line, which stays on the screen as it was.
static void leave_interrupted_line() {
    const LineInfoW* line = el_wline(editor);
    char bytes[MB_LEN_MAX];
    for (const wchar_t* c = line->cursor; c < line->lastchar; c++)
        con_write_bytes(bytes, static_cast<std::size_t>(bytes_of_char(*c, bytes)));
    con_flush();
}

// The edited line without its line break, into buf; false when it does not fit.
static bool copy_line(const wchar_t* line, char* buf, int size) {
    int length = 0;
    char bytes[MB_LEN_MAX];
    for (const wchar_t* c = line; *c != L'\0' && *c != L'\n'; c++) {
        int n = bytes_of_char(*c, bytes);
        if (length + n > size - 1) {
            buf[0] = '\0';
            return false;
        }
        std::memcpy(buf + length, bytes, static_cast<std::size_t>(n));
        length += n;
    }
    buf[length] = '\0';
    return true;
}

static void remember_line(const wchar_t* line) {
    wchar_t entry[PROMPT_CHARS];
    int n = 0;
    for (; line[n] != L'\0' && line[n] != L'\n' && n < PROMPT_CHARS - 1; n++)
        entry[n] = line[n];
    entry[n] = L'\0';
    HistEventW event;
    if (n > 0) history_w(line_history, &event, H_ENTER, entry);
}

int prompt_editor_read(const char* prompt, char* buf, int size, bool remember) {
    chars_of_bytes(prompt, prompt_text, PROMPT_CHARS);
    search_result[0] = L'\0';
    read_stop = STOP_NONE;
    interrupt_clear();
    int count = 0;
    const wchar_t* line = el_wgets(editor, &count);
    if (read_stop == STOP_INTERRUPTED) {
        leave_interrupted_line();
        interrupt_clear();
        buf[0] = '\0';
        return LINE_INTERRUPTED;
    }
    if (line == nullptr) { // Ctrl-D on an empty line, or the terminal gone
        buf[0] = '\0';
        return LINE_EOF;
    }
    if (remember) remember_line(line);
    return copy_line(line, buf, size) ? LINE_OK : LINE_TOO_LONG;
}
