// The prompt's line editor, on libedit: emacs keys, the history of the lines typed, Ctrl-R
// to search it as the text is typed, Tab to complete a name. libedit reads its keys through
// us (input_bytes.h), so Ctrl-C, the signals that end the run and the bytes read ahead are
// handled as for every other reader; a window change draws the line afresh.
//
// libedit works on wide characters and writes them in the C library's locale, which is
// therefore set to C.UTF-8 for the run. UTF-8 lines are edited by character and drawn by
// column; the characters of a Shift-JIS line are those of editor_chars.h. Either goes back
// to its bytes unchanged, and the editor's output is turned back into bytes on its way to
// the terminal.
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

#include "platform/completion.h"
#include "platform/console.h"
#include "platform/descriptors.h"
#include "platform/editor_chars.h"
#include "platform/history_file.h"
#include "platform/input_bytes.h"
#include "platform/prompt_editor.h"
#include "platform/terminal.h"

// --- the library ---------------------------------------------------------------------------

// The entry points we call, found in the loaded library. The macros below keep libedit's own
// names at the call sites; an entry point not listed here fails the link.
struct LibeditCalls {
    decltype(&::el_init_fd) init_fd;
    decltype(&::el_set) set;
    decltype(&::el_get) get;
    decltype(&::el_wset) wset;
    decltype(&::el_wgets) wgets;
    decltype(&::el_wline) wline;
    decltype(&::el_cursor) cursor;
    decltype(&::el_deletestr) deletestr; // el_wdeletestr is a name for it
    decltype(&::el_winsertstr) winsertstr;
    decltype(&::history_winit) history_winit;
    decltype(&::history_w) history_w;
    decltype(&::el_resize) resize;
    decltype(&::el_wgetc) wgetc;
    decltype(&::el_wpush) wpush;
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
           find_call(library, "el_get", &libedit.get) &&
           find_call(library, "el_wset", &libedit.wset) &&
           find_call(library, "el_wgets", &libedit.wgets) &&
           find_call(library, "el_wline", &libedit.wline) &&
           find_call(library, "el_cursor", &libedit.cursor) &&
           find_call(library, "el_deletestr", &libedit.deletestr) &&
           find_call(library, "el_winsertstr", &libedit.winsertstr) &&
           find_call(library, "history_winit", &libedit.history_winit) &&
           find_call(library, "history_w", &libedit.history_w) &&
           find_call(library, "el_resize", &libedit.resize) &&
           find_call(library, "el_wgetc", &libedit.wgetc) &&
           find_call(library, "el_wpush", &libedit.wpush);
}

#define el_init_fd (*libedit.init_fd)
#define el_set (*libedit.set)
#define el_get (*libedit.get)
#define el_wset (*libedit.wset)
#define el_wgets (*libedit.wgets)
#define el_wline (*libedit.wline)
#define el_cursor (*libedit.cursor)
#undef el_wdeletestr
#define el_wdeletestr (*libedit.deletestr)
#define el_winsertstr (*libedit.winsertstr)
#define history_winit (*libedit.history_winit)
#define history_w (*libedit.history_w)
#define el_resize (*libedit.resize)
#define el_wgetc (*libedit.wgetc)
#define el_wpush (*libedit.wpush)

static constexpr int PROMPT_CHARS = 512;

enum ReadStop { STOP_NONE, STOP_INTERRUPTED, STOP_ENDED };

static EditLine* editor = nullptr;
static std::FILE* editor_output = nullptr; // the editor's own stream to the terminal
static HistoryW* line_history = nullptr;
static bool byte_chars = false; // Shift-JIS: one character per byte
static wchar_t prompt_text[PROMPT_CHARS];
static ReadStop read_stop = STOP_NONE;

// --- Shift-JIS output: the editor's UTF-8 back into bytes --------------------------------

struct ByteCharOutput {
    unsigned char pending[4]; // an unfinished UTF-8 sequence
    int held;
};
static ByteCharOutput byte_output;

static int utf8_sequence_length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

static wchar_t char_of_sequence(const unsigned char* p, int n) {
    if (n == 3)
        return static_cast<wchar_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    if (n == 4)
        return static_cast<wchar_t>(((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) |
                                    ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
    return 0;
}

// A finished sequence: a character of ours becomes its bytes, anything else goes out as it
// came.
static void put_sequence(ByteCharOutput* out) {
    char bytes[MB_LEN_MAX];
    int n = 0;
    wchar_t c = char_of_sequence(out->pending, out->held);
    if (c != 0) n = editor_bytes_of_char(c, bytes);
    if (n > 0)
        write_all_bytes(STDOUT_FILENO, bytes, static_cast<std::size_t>(n));
    else
        write_all_bytes(STDOUT_FILENO, out->pending, static_cast<std::size_t>(out->held));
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

// --- drawing the line afresh ----------------------------------------------------------------

// Columns as the editor draws them: a control character as ^X.
static int columns_of(const wchar_t* from, const wchar_t* to) {
    int total = 0;
    for (const wchar_t* c = from; c < to; c++)
        total += *c < 0x20 || *c == 0x7F ? 2 : code_point_columns(static_cast<unsigned>(*c));
    return total;
}

// Takes the terminal's cursor to where the prompt begins and clears from there on, for a
// whole new drawing by the editor. Where the line ran over several rows, the terminal keeps
// the text flowing at a new width, so the prompt begins as many rows up as the cursor's
// place in the text fills rows at the width in force now.
static void clear_from_prompt() {
    const LineInfoW* line = el_wline(editor);
    int offset = columns_of(prompt_text, prompt_text + std::wcslen(prompt_text)) +
                 columns_of(line->buffer, line->cursor);
    int rows = offset / terminal_columns();
    if (rows > 0) std::fprintf(editor_output, "\x1b[%dA", rows);
    std::fputs("\r\x1b[J", editor_output);
    std::fflush(editor_output);
}

// The display is taken as empty with the cursor at the prompt's place: all is drawn anew.
static void draw_afresh() {
    el_wset(editor, EL_REFRESH);
}

static void tell_rows_for_longest_line();

static void redraw_resized() {
    clear_from_prompt();
    el_resize(editor);
    tell_rows_for_longest_line();
    draw_afresh();
}

static unsigned char ignore_key(EditLine*, int) {
    return CC_NORM;
}

// --- the line's limit ----------------------------------------------------------------------
// A line holds the bytes the reader's buffer takes and no more: a key that would add to a
// full line is refused with a bell (a paste stops there), and text put back (Ctrl-Y) or
// recalled past the limit loses what is over it, before the cursor. libedit keeps no rows
// beyond the window's and fails on a line longer than the window's area, so it is told of
// rows enough for the longest line; the terminal scrolls where the window has fewer.

static constexpr int COLUMNS_PER_BYTE_MAX = 7; // a stray byte, shown as "\U+DCxx"

enum KeySequenceState { KEY_PLAIN, KEY_AFTER_ESC, KEY_IN_CSI, KEY_AFTER_SS3 };

static int line_limit = INT_MAX;    // bytes
static bool line_rows_told = false; // libedit has been told of this line's rows
static bool searching = false;      // keys go to Ctrl-R's text, not to the line
static KeySequenceState key_sequence = KEY_PLAIN;

static int bytes_of_chars(const wchar_t* from, const wchar_t* to) {
    int total = 0;
    char bytes[MB_LEN_MAX];
    for (const wchar_t* c = from; c < to; c++)
        total += editor_bytes_of_char(*c, bytes);
    return total;
}

static bool line_has_room(int bytes) {
    const LineInfoW* line = el_wline(editor);
    return bytes_of_chars(line->buffer, line->lastchar) + bytes <= line_limit;
}

static void ring_bell() {
    std::fputc('\a', editor_output);
    std::fflush(editor_output);
}

// The rows libedit draws on: the window's, or as many as the longest line takes with the
// prompt at this width when the window has fewer.
static void tell_rows_for_longest_line() {
    int rows = 0;
    int columns = 0;
    if (el_get(editor, EL_GETTC, "li", &rows) != 0 ||
        el_get(editor, EL_GETTC, "co", &columns) != 0 || columns <= 0)
        return;
    long long longest = columns_of(prompt_text, prompt_text + std::wcslen(prompt_text)) +
                        static_cast<long long>(COLUMNS_PER_BYTE_MAX) * line_limit + 1;
    long long needed = longest / columns + 2;
    if (needed <= rows) return;
    char text[24];
    std::snprintf(text, sizeof text, "%lld", needed);
    el_set(editor, EL_SETTC, "li", text, nullptr);
}

// Where a key's sequence stands after c: Esc and one key, Esc "[" up to a final byte, Esc
// "O" and one key.
static KeySequenceState sequence_after(KeySequenceState state, wchar_t c) {
    switch (state) {
    case KEY_AFTER_ESC:
        return c == '[' ? KEY_IN_CSI : c == 'O' ? KEY_AFTER_SS3 : KEY_PLAIN;
    case KEY_IN_CSI:
        return c >= 0x40 && c <= 0x7E ? KEY_PLAIN : KEY_IN_CSI;
    case KEY_AFTER_SS3:
        return KEY_PLAIN;
    default:
        return c == 0x1B ? KEY_AFTER_ESC : KEY_PLAIN;
    }
}

// Whether libedit puts the key read into the line: a printable character that is not part
// of a key's escape sequence (the C1 controls insert nothing).
static bool key_inserts(wchar_t c) {
    KeySequenceState state = key_sequence;
    key_sequence = sequence_after(state, c);
    return state == KEY_PLAIN && c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// What is over the limit goes from before the cursor (from the end when the cursor is at
// the start), and the line is drawn again.
static void cut_line_to_limit() {
    const LineInfoW* line = el_wline(editor);
    int over = bytes_of_chars(line->buffer, line->lastchar) - line_limit;
    if (over <= 0) return;
    clear_from_prompt();
    if (line->cursor == line->buffer)
        el_cursor(editor, static_cast<int>(line->lastchar - line->cursor));
    for (char bytes[MB_LEN_MAX]; over > 0 && line->cursor > line->buffer; line = el_wline(editor)) {
        over -= editor_bytes_of_char(line->cursor[-1], bytes);
        el_wdeletestr(editor, 1);
    }
    draw_afresh();
    ring_bell();
}

// --- keys ---------------------------------------------------------------------------------

// Bytes read but not yet handed over: those after the character a sequence gave.
static unsigned char held_bytes[MB_LEN_MAX];
static int held_count = 0;

static int next_key_byte() {
    if (held_count == 0) return input_next_byte(-1);
    int b = held_bytes[0];
    std::memmove(held_bytes, held_bytes + 1, static_cast<std::size_t>(--held_count));
    return b;
}

// The bytes of a sequence after the character they gave, read again as the next key's.
static void hold_bytes_again(const char* bytes, int n) {
    std::memmove(held_bytes + n, held_bytes, static_cast<std::size_t>(held_count));
    std::memcpy(held_bytes, bytes, static_cast<std::size_t>(n));
    held_count += n;
}

// The next key's character: 1 with one, 0 at the end of input, -1 after Ctrl-C.
static int read_key_char(EditLine* el, wchar_t* out) {
    if (read_stop != STOP_NONE) return read_stop == STOP_ENDED ? 0 : -1;
    char sequence[MB_LEN_MAX];
    int length = 0;
    for (;;) {
        int b = next_key_byte();
        if (terminal_take_resumed()) el_wset(el, EL_REFRESH); // back from Ctrl-Z: draw again
        if (b == INPUT_INTERRUPTED) {
            read_stop = STOP_INTERRUPTED;
            return -1;
        }
        if (b == INPUT_END) {
            read_stop = STOP_ENDED;
            return 0;
        }
        sequence[length++] = static_cast<char>(b);
        int used = editor_char_of_bytes(sequence, length, length < MB_LEN_MAX, out);
        if (used == 0) continue;
        hold_bytes_again(sequence + used, length - used);
        return 1;
    }
}

// libedit's key reader, which keeps the line within its limit.
static int read_editor_char(EditLine* el, wchar_t* out) {
    if (!line_rows_told) tell_rows_for_longest_line(); // libedit set the window's own
    line_rows_told = true;
    if (!searching) cut_line_to_limit();
    for (;;) {
        int got = read_key_char(el, out);
        if (got != 1) return got;
        char bytes[MB_LEN_MAX];
        if (!key_inserts(*out) || searching || line_has_room(editor_bytes_of_char(*out, bytes)))
            return 1;
        ring_bell();
    }
}

// --- Ctrl-R: incremental search -------------------------------------------------------
// Each key typed narrows to the newest earlier line that holds the search text, as plain
// text (a calculator's lines are full of pattern characters); Ctrl-R again goes further
// back. libedit's own search takes the text as a pattern and draws a prompt of wide
// characters wrongly, so the search is ours and the editor draws its state as the prompt.

static const wchar_t SEARCH_PROMPT[] = L"(reverse-i-search)`";
static const wchar_t FAILED_SEARCH_PROMPT[] = L"(failed reverse-i-search)`";
static constexpr int ESCAPE_SEQUENCE_MS = 30; // the rest of a key's sequence comes within this

struct Search {
    wchar_t text[PROMPT_CHARS];
    int length;
    int found; // the history event shown, 0 for none yet
    int at;    // where the text stands in it
    bool failed;
};
static wchar_t last_search[PROMPT_CHARS]; // for Ctrl-R Ctrl-R, as readline does
static wchar_t line_before[PROMPT_CHARS];
static int cursor_before = 0;
static wchar_t normal_prompt[PROMPT_CHARS];

static void copy_chars(const wchar_t* from, std::size_t n, wchar_t* to) {
    if (n > PROMPT_CHARS - 1) n = PROMPT_CHARS - 1;
    std::wmemcpy(to, from, n);
    to[n] = L'\0';
}

// The edited line becomes text, with the cursor at position at.
static void replace_line(const wchar_t* text, int at) {
    const LineInfoW* line = el_wline(editor);
    el_cursor(editor, static_cast<int>(line->lastchar - line->buffer));
    el_wdeletestr(editor, static_cast<int>(line->lastchar - line->buffer));
    if (text[0] != L'\0') el_winsertstr(editor, text);
    el_cursor(editor, -PROMPT_CHARS);
    el_cursor(editor, at);
}

// The newest line holding the search text among the events numbered up to below; false
// when none does.
static bool find_line(Search* s, int below) {
    HistEventW event;
    for (int r = history_w(line_history, &event, H_FIRST); r != -1;
         r = history_w(line_history, &event, H_NEXT)) {
        const wchar_t* hit = std::wcsstr(event.str, s->text);
        if (event.num > below || hit == nullptr) continue;
        s->found = event.num;
        s->at = static_cast<int>(hit - event.str);
        return true;
    }
    return false;
}

static void show_event(int num, int at) {
    HistEventW event;
    wchar_t text[PROMPT_CHARS];
    text[0] = L'\0';
    if (history_w(line_history, &event, H_SET, num) != -1 &&
        history_w(line_history, &event, H_CURR) != -1)
        copy_chars(event.str, std::wcslen(event.str), text);
    replace_line(text, at);
}

// Draws the search's state afresh: its prompt, and the line found (or the line as it was).
static void show_search(const Search* s) {
    clear_from_prompt();
    std::swprintf(prompt_text, PROMPT_CHARS, L"%ls%ls': ",
                  s->failed ? FAILED_SEARCH_PROMPT : SEARCH_PROMPT, s->text);
    if (s->found != 0)
        show_event(s->found, s->at);
    else
        replace_line(line_before, cursor_before);
    draw_afresh();
}

// Back to the prompt, with the line found or the line as it was.
static void end_search(const Search* s, bool keep_found) {
    clear_from_prompt();
    copy_chars(normal_prompt, std::wcslen(normal_prompt), prompt_text);
    if (s->length > 0) copy_chars(s->text, static_cast<std::size_t>(s->length), last_search);
    if (!keep_found || s->found == 0) replace_line(line_before, cursor_before);
    draw_afresh();
}

// A key's escape sequence after ESC, read whole and dropped.
static void drop_escape_sequence() {
    int b = input_next_byte(ESCAPE_SEQUENCE_MS);
    if (b != '[' && b != 'O') return;
    while ((b = input_next_byte(ESCAPE_SEQUENCE_MS)) >= 0 && !(b >= 0x40 && b <= 0x7E)) {
    }
}

static void narrow(Search* s, wchar_t c) {
    if (s->length >= PROMPT_CHARS / 2) return;
    s->text[s->length++] = c;
    s->text[s->length] = L'\0';
    if (!s->failed) s->failed = !find_line(s, s->found != 0 ? s->found : INT_MAX);
}

static void widen(Search* s) {
    if (s->length == 0) return;
    s->text[--s->length] = L'\0';
    s->found = 0;
    s->failed = s->length > 0 && !find_line(s, INT_MAX);
}

static void search_further(Search* s) {
    if (s->length == 0 && last_search[0] != L'\0') {
        copy_chars(last_search, std::wcslen(last_search), s->text);
        s->length = static_cast<int>(std::wcslen(s->text));
        s->failed = !find_line(s, INT_MAX);
        return;
    }
    if (s->length > 0 && s->found != 0) s->failed = !find_line(s, s->found - 1);
}

// The keys of one search, until one ends it.
static unsigned char follow_search(EditLine* el, Search* s) {
    for (;;) {
        show_search(s);
        wchar_t c;
        if (el_wgetc(el, &c) <= 0) { // Ctrl-C or the end of input, as at the prompt
            end_search(s, false);
            return CC_EOF;
        }
        if (c == 0x07 || c == 0x1B) { // Ctrl-G, Esc: the line as it was
            if (c == 0x1B) drop_escape_sequence();
            end_search(s, false);
            return CC_NORM;
        }
        if (c == 0x12)
            search_further(s);
        else if (c == 0x7F || c == 0x08)
            widen(s);
        else if (c >= 0x20)
            narrow(s, c);
        else { // Enter or another control key: the line found is kept and the key acts on it
            end_search(s, true);
            wchar_t key[2] = {c, L'\0'};
            el_wpush(el, key);
            return CC_NORM;
        }
    }
}

static unsigned char search_history(EditLine* el, int) {
    const LineInfoW* line = el_wline(el);
    copy_chars(line->buffer, static_cast<std::size_t>(line->lastchar - line->buffer), line_before);
    cursor_before = static_cast<int>(line->cursor - line->buffer);
    copy_chars(prompt_text, std::wcslen(prompt_text), normal_prompt);
    Search s = {};
    searching = true;
    unsigned char result = follow_search(el, &s);
    searching = false;
    key_sequence = KEY_PLAIN; // an Esc that ended it took its sequence along
    return result;
}

// The edited line without its line break, into buf; false when it does not fit, and buf
// then holds the characters that do.
static bool copy_line(const wchar_t* line, char* buf, int size) {
    int length = 0;
    char bytes[MB_LEN_MAX];
    for (const wchar_t* c = line; *c != L'\0' && *c != L'\n'; c++) {
        int n = editor_bytes_of_char(*c, bytes);
        if (length + n > size - 1) {
            buf[length] = '\0';
            return false;
        }
        std::memcpy(buf + length, bytes, static_cast<std::size_t>(n));
        length += n;
    }
    buf[length] = '\0';
    return true;
}

// --- Tab: completion ------------------------------------------------------------------------
// One match completes the word; several complete what they share, and a second Tab on the
// same line lists them below it, the line drawn again under the list.

static Completion completion;
static wchar_t tab_line[PROMPT_CHARS]; // the line as the last Tab with several matches left it
static int tab_cursor = -1;

static bool line_as_left_by_tab(const LineInfoW* line) {
    auto length = static_cast<std::size_t>(line->lastchar - line->buffer);
    return tab_cursor == static_cast<int>(line->cursor - line->buffer) &&
           std::wcslen(tab_line) == length && std::wmemcmp(tab_line, line->buffer, length) == 0;
}

static void remember_tab_line(const LineInfoW* line) {
    copy_chars(line->buffer, static_cast<std::size_t>(line->lastchar - line->buffer), tab_line);
    tab_cursor = static_cast<int>(line->cursor - line->buffer);
}

static int text_columns(const char* text) {
    int total = 0;
    int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < length; i += char_byte_length(text + i, length - i))
        total += char_display_width(text + i, length - i);
    return total;
}

// A match as the listing shows it: a file name's control bytes as \x1b and the like, so that
// a name cannot send the terminal a sequence.
static constexpr int MATCH_SHOWN_BYTES = 4 * COMPLETION_BYTES + 1;

static int shown_columns(const char* match) {
    char shown[MATCH_SHOWN_BYTES];
    visible_name(match, shown, sizeof shown);
    return text_columns(shown);
}

static void write_padded(const char* match, int columns) {
    char shown[MATCH_SHOWN_BYTES];
    int n = visible_name(match, shown, sizeof shown);
    con_write_bytes(shown, static_cast<std::size_t>(n));
    for (int pad = columns - text_columns(shown); pad > 0; pad--)
        con_putc(' ');
}

// The matches in rows below the line, as many to a row as the width takes, and how many
// more there are when the list could not keep them all.
static void list_matches(const LineInfoW* line) {
    int width = terminal_columns();
    int prompt = columns_of(prompt_text, prompt_text + std::wcslen(prompt_text));
    int at = prompt + columns_of(line->buffer, line->cursor);
    int end = prompt + columns_of(line->buffer, line->lastchar);
    if (end / width > at / width) std::fprintf(editor_output, "\x1b[%dB", end / width - at / width);
    std::fputs("\r\n", editor_output);
    std::fflush(editor_output);
    int listed = completion.listed;
    int widest = 0;
    for (int i = 0; i < listed; i++) {
        const int columns = shown_columns(completion.shown[i]);
        if (columns > widest) widest = columns;
    }
    int per_row = width / (widest + 2) > 0 ? width / (widest + 2) : 1;
    for (int i = 0; i < listed; i++) {
        bool row_ends = (i + 1) % per_row == 0 || i + 1 == listed;
        write_padded(completion.shown[i], row_ends ? 0 : widest + 2);
        if (row_ends) con_write_bytes("\r\n", 2);
    }
    if (completion.count > listed) con_printf("(and %d more)\r\n", completion.count - listed);
    con_flush();
    draw_afresh();
}

static unsigned char complete_name(EditLine* el, int) {
    const LineInfoW* line = el_wline(el);
    char before[PROMPT_CHARS * MB_LEN_MAX];
    wchar_t typed[PROMPT_CHARS];
    copy_chars(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer), typed);
    if (!copy_line(typed, before, sizeof before)) return CC_REFRESH_BEEP;
    complete_word(before, &completion);
    if (completion.count == 0) return CC_REFRESH_BEEP;
    const char* added = completion.common + completion.word_length;
    if (added[0] != '\0') {
        if (!line_has_room(static_cast<int>(std::strlen(added)))) return CC_REFRESH_BEEP;
        wchar_t wide[PROMPT_CHARS];
        editor_chars_of_text(added, wide, PROMPT_CHARS);
        el_winsertstr(el, wide);
    } else if (completion.count > 1 && line_as_left_by_tab(line)) {
        list_matches(line);
        return CC_NORM;
    }
    if (completion.count == 1) return CC_REFRESH;
    remember_tab_line(el_wline(el));
    return CC_REFRESH_BEEP;
}

// The keys tavix means, and nothing else: libedit's own command line (Esc x), its pattern
// search (Esc p, Esc n) and every other default of its own are bound to nothing. Keys the
// terminals send that libedit does not know by itself, and the function keys, would
// otherwise leave the tail of their sequence in the line.
static const char* const KEY_BINDINGS[][2] = {
    {"^A", "ed-move-to-beg"},
    {"^B", "ed-prev-char"},
    {"^D", "em-delete-or-list"},
    {"^E", "ed-move-to-end"},
    {"^F", "ed-next-char"},
    {"^H", "ed-delete-prev-char"},
    {"^I", "tavix-complete"},
    {"^J", "ed-newline"},
    {"^K", "ed-kill-line"},
    {"^L", "ed-clear-screen"},
    {"^M", "ed-newline"},
    {"^N", "ed-next-history"},
    {"^P", "ed-prev-history"},
    {"^R", "tavix-search"},
    {"^U", "vi-kill-line-prev"},
    {"^W", "ed-delete-prev-word"},
    {"^Y", "em-yank"},
    {"^?", "ed-delete-prev-char"},
    {"\\eb", "ed-prev-word"},
    {"\\ef", "em-next-word"},
    {"\\e[H", "ed-move-to-beg"},
    {"\\eOH", "ed-move-to-beg"},
    {"\\e[1~", "ed-move-to-beg"},
    {"\\e[7~", "ed-move-to-beg"},
    {"\\e[F", "ed-move-to-end"},
    {"\\eOF", "ed-move-to-end"},
    {"\\e[4~", "ed-move-to-end"},
    {"\\e[8~", "ed-move-to-end"},
    {"\\e[3~", "ed-delete-next-char"},
    {"\\e[1;5D", "ed-prev-word"},
    {"\\e[1;5C", "em-next-word"},
};
static const char* const IGNORED_SEQUENCES[] = {
    "\\e[2~",  "\\e[5~",  "\\e[6~",  "\\eOP",   "\\eOQ",   "\\eOR",   "\\eOS",
    "\\e[11~", "\\e[12~", "\\e[13~", "\\e[14~", "\\e[15~", "\\e[17~", "\\e[18~",
    "\\e[19~", "\\e[20~", "\\e[21~", "\\e[23~", "\\e[24~", "\\e[Z",
};

// A single key inserts itself when it is printable; the C1 controls and the other control
// keys do nothing until the table gives them a meaning. Esc stays the start of the
// sequences.
static void bind_single_keys(EditLine* el) {
    for (int key = 0; key < 256; key++) {
        if (key == 0x1B) continue;
        bool printable = (key >= 0x20 && key < 0x7F) || key >= 0xA0;
        char name[8];
        std::snprintf(name, sizeof name, "\\%03o", key);
        el_set(el, EL_BIND, name, printable ? "ed-insert" : "tavix-ignore", nullptr);
    }
}

// Esc and a key: libedit's meta commands, all of them dropped. "[" and "O" begin the
// terminals' sequences (the arrows among them), which stay; Esc NUL would name Esc alone.
static void bind_escape_keys(EditLine* el) {
    for (int key = 1; key < 128; key++) {
        if (key == '[' || key == 'O') continue;
        char name[8];
        std::snprintf(name, sizeof name, "\\e\\%03o", key);
        el_set(el, EL_BIND, name, "tavix-ignore", nullptr);
    }
}

static void bind_keys(EditLine* el) {
    el_set(el, EL_ADDFN, "tavix-ignore", "does nothing", ignore_key);
    el_set(el, EL_ADDFN, "tavix-search", "searches the earlier lines as the text is typed",
           search_history);
    el_set(el, EL_ADDFN, "tavix-complete", "completes the name before the cursor", complete_name);
    bind_single_keys(el);
    bind_escape_keys(el);
    for (const auto& b : KEY_BINDINGS)
        el_set(el, EL_BIND, b[0], b[1], nullptr);
    for (const char* key : IGNORED_SEQUENCES)
        el_set(el, EL_BIND, key, "tavix-ignore", nullptr);
}

static wchar_t* show_prompt(EditLine*) {
    return prompt_text;
}

// Between lines the terminal stays as the editor leaves it, but quiet: no echo, no line
// discipline, so that keys typed during a computation or after an rtv line wait unseen.
static bool set_up_editor() {
    editor_output = stdout;
    if (byte_chars && (editor_output = open_byte_char_output()) == nullptr) return false;
    editor = el_init_fd("tavix", stdin, editor_output, stderr, STDIN_FILENO, STDOUT_FILENO,
                        STDERR_FILENO);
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
    for (const wchar_t* c = line->cursor; c < line->lastchar; c++) {
        if (editor_char_is_stray_byte(*c))
            con_printf("\\U+%04X", static_cast<unsigned>(*c)); // as the editor shows it
        else
            con_write_shown(bytes, static_cast<std::size_t>(editor_bytes_of_char(*c, bytes)));
    }
    con_flush();
}

void prompt_editor_recall(const char* line) {
    wchar_t entry[PROMPT_CHARS];
    editor_chars_of_text(line, entry, PROMPT_CHARS);
    HistEventW event;
    if (entry[0] != L'\0') history_w(line_history, &event, H_ENTER, entry);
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
    editor_chars_of_text(prompt, prompt_text, PROMPT_CHARS);
    line_limit = size - 1;
    line_rows_told = false;
    key_sequence = KEY_PLAIN;
    read_stop = STOP_NONE;
    interrupt_clear();
    el_resize(editor); // the window may have changed since the last line
    terminal_set_resize_handler(redraw_resized);
    int count = 0;
    const wchar_t* line = el_wgets(editor, &count);
    terminal_set_resize_handler(nullptr);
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
