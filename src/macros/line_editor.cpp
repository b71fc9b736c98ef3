// The line editor of rtv and edc. It edits the text in the line buffer in place and keeps
// the terminal's cursor over the same place of the text: every change is drawn as it is
// made, with backspaces to step back.
//
// In UTF-8 the editor steps over whole characters (a combining mark goes with the
// character before it) and counts the columns a character takes, so that double-width
// characters stay in step with the screen. In Shift-JIS it steps over bytes, one column each.
#include "macros/line_editor.h"

#include <cstdio>
#include <cstring>

#include "macros/store.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "session/arguments.h"
#include "session/commands.h"
#include "session/messages.h"

static constexpr int NUMBER_BOUND = 9999;       // also the number that names the newest function
static constexpr int SELECTOR_NUMBER_MAX = 999; // the store's selectors read no more

struct Editor {
    char* text;
    int length;
    int cursor;
    int mode; // odd: insert, even: overwrite
};

static bool by_characters() {
    return console_encoding() == TextEncoding::Utf8;
}

static bool is_zero_width(const char* text, int pos, int end) {
    return char_display_width(text + pos, end - pos) == 0;
}

// Bytes of the character at pos and of the combining marks after it.
static int unit_length(const Editor* e, int pos) {
    if (!by_characters()) return 1;
    int end = pos + char_byte_length(e->text + pos, e->length - pos);
    while (end < e->length && is_zero_width(e->text, end, e->length))
        end += char_byte_length(e->text + end, e->length - end);
    return end - pos;
}

// Where the unit that ends at pos (pos > 0) begins.
static int unit_start_before(const Editor* e, int pos) {
    if (!by_characters()) return pos - 1;
    int start = char_start_before(e->text, pos);
    while (start > 0 && is_zero_width(e->text, start, pos))
        start = char_start_before(e->text, start);
    return start;
}

// The bytes of the character at text, of at most n bytes.
static int char_length_at(const char* text, int n) {
    return by_characters() ? char_byte_length(text, n) : 1;
}

// A terminal may join a byte that begins no UTF-8 character with the bytes after it.
static bool is_lone_byte(const char* text, int length) {
    return by_characters() && static_cast<unsigned char>(*text) >= 0x80 && length == 1;
}

// Columns the character at text (length bytes) takes as draw_text draws it.
static int drawn_columns(const char* text, int length) {
    if (is_control_byte(static_cast<unsigned char>(*text))) return 2;
    if (!by_characters() || is_lone_byte(text, length)) return 1;
    return char_display_width(text, length);
}

// Columns that n bytes of text take on the screen.
static int columns(const char* text, int n) {
    int total = 0;
    for (int i = 0; i < n;) {
        int length = char_length_at(text + i, n - i);
        total += drawn_columns(text + i, length);
        i += length;
    }
    return total;
}

// The longest start of text, at most limit bytes, that does not cut a character.
static int whole_characters_within(const char* text, int length, int limit) {
    if (by_characters()) return char_boundary_within(text, length, limit);
    return length < limit ? length : limit;
}

static void put_repeated(char c, int n) {
    for (int i = 0; i < n; i++)
        con_putc(c);
}

// Draws n bytes of text; the text keeps its bytes. A control byte would move the terminal's
// cursor (a tab) or start a sequence of its own (an escape): it is shown as "^" and a letter,
// as wherever a text is shown (con_write_shown); a lone byte as one "?" column.
static void draw_text(const char* text, int n) {
    for (int i = 0; i < n;) {
        int length = char_length_at(text + i, n - i);
        if (is_lone_byte(text + i, length))
            con_putc('?');
        else
            con_write_shown(text + i, static_cast<std::size_t>(length));
        i += length;
    }
}

// Draws the text from the cursor on again, blanks over the columns freed at its end, and
// steps the terminal's cursor back to the cursor place.
static void redraw_tail(const Editor* e, int freed_columns) {
    int rest = e->length - e->cursor;
    draw_text(e->text + e->cursor, rest);
    put_repeated(' ', freed_columns);
    put_repeated('\b', columns(e->text + e->cursor, rest) + freed_columns);
}

static void remove_bytes(Editor* e, int at, int n) {
    std::memmove(e->text + at, e->text + at + n, static_cast<std::size_t>(e->length - at - n + 1));
    e->length -= n;
}

static void move_left(Editor* e) {
    if (e->cursor == 0) return;
    int start = unit_start_before(e, e->cursor);
    put_repeated('\b', columns(e->text + start, e->cursor - start));
    e->cursor = start;
}

static void move_right(Editor* e) {
    if (e->cursor == e->length) return;
    int n = unit_length(e, e->cursor);
    draw_text(e->text + e->cursor, n);
    e->cursor += n;
}

static void delete_under_cursor(Editor* e) {
    if (e->cursor == e->length) return;
    int n = unit_length(e, e->cursor);
    int freed = columns(e->text + e->cursor, n);
    remove_bytes(e, e->cursor, n);
    redraw_tail(e, freed);
}

static void insert_char(Editor* e, char c) {
    if (e->length >= LINE_EDIT_MAX) return;
    std::memmove(e->text + e->cursor + 1, e->text + e->cursor,
                 static_cast<std::size_t>(e->length - e->cursor + 1));
    e->text[e->cursor] = c;
    e->length++;
    con_putc(c);
    e->cursor++;
    if (e->cursor < e->length) redraw_tail(e, 0);
}

// Replaces the character under the cursor; at the end of the text it is appended.
static void overwrite_char(Editor* e, char c) {
    if (e->cursor == e->length) {
        insert_char(e, c);
        return;
    }
    int n = unit_length(e, e->cursor);
    int old_columns = columns(e->text + e->cursor, n);
    remove_bytes(e, e->cursor, n - 1);
    e->text[e->cursor] = c;
    con_putc(c);
    e->cursor++;
    // Only a wider or longer character leaves the rest of the screen out of step.
    if (n > 1 || old_columns != 1) redraw_tail(e, old_columns > 1 ? old_columns - 1 : 0);
}

// After Ctrl-Z and fg the shell has written on the screen: the line is drawn afresh.
static void redraw_line(const Editor* e) {
    draw_text(e->text, e->length);
    put_repeated('\b', columns(e->text + e->cursor, e->length - e->cursor));
}

// A window change: the terminal keeps the text flowing at the new width, so the text begins
// as many rows up as the cursor's place fills rows now; it is drawn there afresh and the
// cursor put back over its place.
static const Editor* resized_editor = nullptr;

static void put_sequence(const char* format, int n) {
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, format, n);
    con_print(sequence);
}

// The row, from the text's first, at which the cursor stands after columns of text; a row
// filled to its end leaves the cursor on it.
static int row_after(int columns, int width) {
    return columns > 0 && columns % width == 0 ? columns / width - 1 : columns / width;
}

static void redraw_resized() {
    const Editor* e = resized_editor;
    int width = terminal_columns();
    int before = columns(e->text, e->cursor);
    if (before / width > 0) put_sequence("\x1b[%dA", before / width);
    con_print("\r\x1b[J");
    draw_text(e->text, e->length);
    int all = columns(e->text, e->length);
    if (e->cursor < e->length) {
        int up = row_after(all, width) - before / width;
        if (up > 0) put_sequence("\x1b[%dA", up);
        con_print("\r");
        if (before % width > 0) put_sequence("\x1b[%dC", before % width);
    }
    con_flush();
}

static bool is_typable(int key) {
    return key >= 0x20 && key <= 0x7E;
}

static void apply_key(Editor* e, int key) {
    switch (key) {
    case KEY_CTRL_I:
    case KEY_INSERT:
        e->mode++;
        break;
    case KEY_BACKSPACE:
    case KEY_LEFT:
        move_left(e);
        break;
    case KEY_CTRL_L:
    case KEY_RIGHT:
        move_right(e);
        break;
    case KEY_CTRL_D:
    case KEY_DELETE:
    case KEY_F10:
        delete_under_cursor(e);
        break;
    default:
        if (!is_typable(key)) break;
        if (e->mode % 2 == 1)
            insert_char(e, static_cast<char>(key));
        else
            overwrite_char(e, static_cast<char>(key));
    }
}

int line_edit(char* text, int length) {
    Editor e = {text, length, length, 1};
    terminal_init();
    // Raw for the whole edit, so that keys typed ahead are never echoed by the terminal.
    bool raw = terminal_enter_raw();
    terminal_take_resumed(); // a stop before this edit is not this line's
    resized_editor = &e;
    terminal_set_resize_handler(redraw_resized);
    bool abandoned = false;
    for (;;) {
        int key = con_read_key();
        if (key == KEY_ENTER || key == KEY_END_OF_INPUT) break;
        if (interrupt_pending()) {
            interrupt_clear();
            abandoned = true;
            break;
        }
        if (terminal_take_resumed()) redraw_line(&e);
        apply_key(&e, key);
    }
    terminal_set_resize_handler(nullptr);
    if (raw) terminal_leave_raw();
    con_flush();
    return abandoned ? LINE_EDIT_ABANDONED : e.length;
}

// The function number after the command name: the newest when nothing follows, 0 when no
// digit stands there; above NUMBER_BOUND counts as NUMBER_BOUND.
static int read_function_number(const char* arg) {
    if (*arg == '\0') return NUMBER_BOUND;
    int digits = 0;
    int n = read_decimal(&arg, NUMBER_BOUND, &digits);
    if (digits == 0) return 0;
    return n > NUMBER_BOUND ? NUMBER_BOUND : n;
}

// Copies function n into line, cut to whole characters within LINE_EDIT_MAX bytes, and
// shows it; returns its length.
static int bring_back_function(char* line, int n) {
    const char* text = store_fetch(n);
    int length = static_cast<int>(std::strlen(text));
    length = whole_characters_within(text, length, LINE_EDIT_MAX);
    std::memcpy(line, text, static_cast<std::size_t>(length));
    line[length] = '\0';
    draw_text(line, length);
    return length;
}

// The selector of store_delete that names function n once the edited text has been added
// as the newest of count functions; false when no selector reaches it.
static bool selector_for(int n, int count, char* out, int size) {
    int from_newest = count + 1 - n;
    if (n <= SELECTOR_NUMBER_MAX)
        std::snprintf(out, static_cast<std::size_t>(size), "+ %d", n);
    else if (from_newest <= SELECTOR_NUMBER_MAX)
        std::snprintf(out, static_cast<std::size_t>(size), "- %d", from_newest);
    else
        return false;
    return true;
}

// edc: the edited text takes the place of function n; every other function keeps its number.
// A text the store refuses is dropped: the function keeps its old text.
static void replace_function(const char* text, int n) {
    char selector[16];
    if (!selector_for(n, store_count() + 1, selector, sizeof selector) ||
        store_define(text) != STORE_OK) {
        report(ST_EDIT_REFUSED);
        return;
    }
    store_delete(selector);
    store_move_newest(n);
}

EditOutcome edit_stored_function(char* line, int code) {
    int count = store_count();
    if (count == 0) return EDIT_PROMPT_AGAIN;
    int n = read_function_number(skip_spaces(skip_spaces(line) + 3));
    if (n == 0) return EDIT_RUN_LINE;
    if (n == NUMBER_BOUND) n = count;
    if (n > count) return EDIT_PROMPT_AGAIN;
    int length = line_edit(line, bring_back_function(line, n));
    if (length == LINE_EDIT_ABANDONED) {
        con_print("\n");
        return EDIT_PROMPT_AGAIN;
    }
    if (code == CMD_EDC) {
        replace_function(line, n);
        return EDIT_PROMPT_AGAIN;
    }
    con_print("\n");
    return EDIT_RUN_EDITED;
}
