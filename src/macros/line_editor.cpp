// The line editor of rtv and edc. It edits the text in the line buffer in place and keeps
// the terminal's cursor over the same place of the text: every change is drawn as it is
// made, and the cursor is taken back to its place, with backspaces within a row and with
// the cursor sequences across rows.
//
// The editor steps over whole characters of the run's encoding (in UTF-8 a combining mark
// goes with the character before it) and counts the columns each takes, so that
// double-width characters stay in step with the screen.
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

// A place on the screen: the row from the text's first and the column, the text beginning at
// column 0. A column equal to the width is the end of a full row, where the terminal waits
// to wrap.
struct Place {
    int row;
    int column;
};

struct Editor {
    char* text;
    int length;
    int cursor;
    int mode;    // odd: insert, even: overwrite
    Place shown; // where the terminal's cursor stands
};

static bool is_zero_width(const char* text, int pos, int end) {
    return char_display_width(text + pos, end - pos) == 0;
}

// Bytes of the character at pos and of the combining marks after it.
static int unit_length(const Editor* e, int pos) {
    int end = pos + char_byte_length(e->text + pos, e->length - pos);
    while (end < e->length && is_zero_width(e->text, end, e->length))
        end += char_byte_length(e->text + end, e->length - end);
    return end - pos;
}

// Where the unit that ends at pos (pos > 0) begins.
static int unit_start_before(const Editor* e, int pos) {
    int start = char_start_before(e->text, pos);
    while (start > 0 && is_zero_width(e->text, start, pos))
        start = char_start_before(e->text, start);
    return start;
}

// A byte that begins no character of the run's encoding: a terminal may join it with the
// bytes after it. A half-width katakana byte is a character of Shift-JIS.
static bool is_lone_byte(const char* text, int length) {
    auto b = static_cast<unsigned char>(*text);
    if (length != 1 || b < 0x80) return false;
    return console_encoding() == TextEncoding::Utf8 || b < 0xA1 || b > 0xDF;
}

// Steps place over a glyph of the given columns, as the terminal does: a glyph that does not
// fit in the rest of the row goes to the next.
static void step_over(Place* place, int glyph_columns, int width) {
    if (glyph_columns == 0) return;
    if (place->column + glyph_columns > width) {
        place->row++;
        place->column = 0;
    }
    place->column += glyph_columns;
}

// A character drawn as one glyph of two columns, which the terminal does not split.
static bool is_wide_glyph(const char* text, int length) {
    return control_length(text, static_cast<std::size_t>(length)) == 0 &&
           !is_lone_byte(text, length) && char_display_width(text, length) == 2;
}

// Steps place over the character at text (length bytes) as draw_char draws it: a control
// in its shown form, a glyph of one column each.
static void step_over_char(Place* place, const char* text, int length, int width) {
    if (is_wide_glyph(text, length)) {
        step_over(place, 2, width);
        return;
    }
    int cells = is_lone_byte(text, length) ? 1 : shown_char_columns(text, length);
    for (int i = 0; i < cells; i++)
        step_over(place, 1, width);
}

// The place where the character at pos of text (NUL-terminated) is drawn: on the next row
// when the row is full or the character is too wide for its rest.
static Place place_of(const char* text, int pos) {
    int width = terminal_columns();
    Place place = {0, 0};
    for (int i = 0; i < pos;) {
        int length = char_byte_length(text + i, pos - i);
        step_over_char(&place, text + i, length, width);
        i += length;
    }
    int length = char_byte_length(text + pos, static_cast<int>(strnlen(text + pos, 4)));
    int next_columns = length > 0 && is_wide_glyph(text + pos, length) ? 2 : 1;
    if (place.column + next_columns > width) place = {place.row + 1, 0};
    return place;
}

static void put_repeated(char c, int n) {
    for (int i = 0; i < n; i++)
        con_putc(c);
}

// Draws the character at text (length bytes) at place; the text keeps its bytes. A control
// byte would move the terminal's cursor (a tab) or start a sequence of its own (an escape):
// it is shown as wherever a text is shown (con_write_shown); a lone byte as one "?" column.
static void draw_char(const char* text, int length, Place* place) {
    int width = terminal_columns();
    if (is_wide_glyph(text, length) && place->column == width - 1) {
        // It goes to the next row, and the terminal would leave this column as it was.
        con_putc(' ');
        place->column = width;
    }
    if (is_lone_byte(text, length))
        con_putc('?');
    else
        con_write_shown(text, static_cast<std::size_t>(length));
    step_over_char(place, text, length, width);
}

// A row drawn to its end: the cursor is taken to the next row, which the terminal makes, so
// that the cursor always stands where the next character goes.
static void leave_full_row(Place* place) {
    if (place->column < terminal_columns()) return;
    con_print("\r\n");
    *place = {place->row + 1, 0};
}

// Draws bytes from to to of text, from place on.
static void draw_text(const char* text, int from, int to, Place* place) {
    for (int i = from; i < to;) {
        int length = char_byte_length(text + i, to - i);
        draw_char(text + i, length, place);
        i += length;
    }
    leave_full_row(place);
}

static void put_sequence(const char* format, int n) {
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, format, n);
    con_print(sequence);
}

// Takes the terminal's cursor to place: back along its row with backspaces, to another row
// with the cursor sequences.
static void move_to(Editor* e, Place place) {
    Place& at = e->shown;
    if (place.row == at.row && place.column <= at.column) {
        put_repeated('\b', at.column - place.column);
    } else {
        if (place.row < at.row) put_sequence("\x1b[%dA", at.row - place.row);
        if (place.row > at.row) put_sequence("\x1b[%dB", place.row - at.row);
        con_putc('\r');
        if (place.column > 0) put_sequence("\x1b[%dC", place.column);
    }
    at = place;
}

// Draws the text from byte from on again (the terminal's cursor stands there), blanks over
// the columns up to where the text ended before the change, and takes the terminal's cursor
// back to the cursor place.
static void redraw_from(Editor* e, int from, Place old_end) {
    draw_text(e->text, from, e->length, &e->shown);
    int width = terminal_columns();
    int freed = (old_end.row - e->shown.row) * width + old_end.column - e->shown.column;
    for (int i = 0; i < freed; i++) {
        con_putc(' ');
        step_over(&e->shown, 1, width);
    }
    leave_full_row(&e->shown);
    move_to(e, place_of(e->text, e->cursor));
}

static void remove_bytes(Editor* e, int at, int n) {
    std::memmove(e->text + at, e->text + at + n, static_cast<std::size_t>(e->length - at - n + 1));
    e->length -= n;
}

static void move_left(Editor* e) {
    if (e->cursor == 0) return;
    e->cursor = unit_start_before(e, e->cursor);
    move_to(e, place_of(e->text, e->cursor));
}

static void move_right(Editor* e) {
    if (e->cursor == e->length) return;
    int n = unit_length(e, e->cursor);
    draw_text(e->text, e->cursor, e->cursor + n, &e->shown);
    e->cursor += n;
}

static void delete_under_cursor(Editor* e) {
    if (e->cursor == e->length) return;
    Place old_end = place_of(e->text, e->length);
    remove_bytes(e, e->cursor, unit_length(e, e->cursor));
    redraw_from(e, e->cursor, old_end);
}

static void insert_char(Editor* e, char c) {
    if (e->length >= LINE_EDIT_MAX) return;
    Place old_end = place_of(e->text, e->length);
    std::memmove(e->text + e->cursor + 1, e->text + e->cursor,
                 static_cast<std::size_t>(e->length - e->cursor + 1));
    e->text[e->cursor] = c;
    e->length++;
    e->cursor++;
    redraw_from(e, e->cursor - 1, old_end);
}

// Replaces the character under the cursor; at the end of the text it is appended.
static void overwrite_char(Editor* e, char c) {
    if (e->cursor == e->length) {
        insert_char(e, c);
        return;
    }
    int n = unit_length(e, e->cursor);
    bool same_columns = n == 1 && shown_char_columns(e->text + e->cursor, 1) == 1 &&
                        !is_lone_byte(e->text + e->cursor, 1);
    Place old_end = place_of(e->text, e->length);
    remove_bytes(e, e->cursor, n - 1);
    e->text[e->cursor] = c;
    e->cursor++;
    // Only a wider or longer character leaves the rest of the screen out of step.
    if (same_columns)
        draw_text(e->text, e->cursor - 1, e->cursor, &e->shown);
    else
        redraw_from(e, e->cursor - 1, old_end);
}

// After Ctrl-Z and fg the shell has written on the screen: the line is drawn afresh.
static void redraw_line(Editor* e) {
    e->shown = {0, 0};
    draw_text(e->text, 0, e->length, &e->shown);
    move_to(e, place_of(e->text, e->cursor));
}

// A window change: the terminal keeps the text flowing at the new width, so the text begins
// as many rows up as the cursor's place is down at the new width; it is drawn there afresh
// and the cursor put back over its place.
static Editor* resized_editor = nullptr;

static void redraw_resized() {
    Editor* e = resized_editor;
    int up = place_of(e->text, e->cursor).row;
    if (up > 0) put_sequence("\x1b[%dA", up);
    con_print("\r\x1b[J");
    redraw_line(e);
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
    Editor e = {text, length, length, 1, place_of(text, length)};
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
    length = char_boundary_within(text, length, LINE_EDIT_MAX);
    std::memcpy(line, text, static_cast<std::size_t>(length));
    line[length] = '\0';
    Place end = {0, 0};
    draw_text(line, 0, length, &end);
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
