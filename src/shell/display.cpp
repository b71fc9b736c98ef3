// The number display and the commands that show values and texts: disp, dispn, cr, quoted
// texts. disp writes to the log file as well, dispn, cr and quoted texts to the result file.
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "session/paging.h"
#include "shell/commands.h"

constexpr int PAGE_VALUES = 20;
constexpr int QUOTED_TEXT_MAX = 125;
constexpr int SCI_DIGITS_MAX = 480;

// Decimal places a number would take in full: 8 per group of its integer part and exponent,
// or of its fraction when that is the longer.
static int length_estimate(const MpNumber* x) {
    int e = mp_exponent(x);
    int g = mp_int_units(x);
    if (e >= 0) return 8 * (g + e);
    return 8 * (-e > g ? -e : g);
}

// The text of x in chwrk: in full when asked and when it fits the buffer, else exponential
// with `digits` digits. nullptr when neither form can be built.
static const char* number_text(const MpNumber* x, bool in_full, int digits) {
    int at = MP_TEXT_REFUSED;
    if (in_full) {
        mp_load_work(x);
        at = mp_work_to_text(chwrk, PRSIZE - 1);
    }
    if (at == MP_TEXT_REFUSED) {
        mp_load_work(x);
        at = mp_work_to_sci_text(chwrk, PRSIZE - 1, digits);
    }
    return at < 0 ? nullptr : chwrk + at;
}

void display_number(const MpNumber* x, int digits, UserFile* log) {
    if (x[0] == 0) return;
    const char* text = number_text(x, length_estimate(x) <= digits, digits);
    if (text == nullptr) return;
    if (session.plain_values) { // on the console only: the log keeps the shown form
        static char plain[PRSIZE];
        plain_number_text(text, plain, sizeof plain);
        con_write_bytes(plain, std::strlen(plain));
    } else {
        con_write_bytes(text, std::strlen(text));
    }
    if (log != nullptr) user_file_print(log, text);
}

static bool ends_command(char c) {
    return c == '\0' || c == '|' || c == ';';
}

static Status disp_accumulator(const char* label) {
    user_file_print(&session.log, "\n");
    if (session.acc_displays > 0) con_print("\n");
    if (label != nullptr) {
        if (!session.script.active) con_print(label); // a script shows the value alone
        user_file_print(&session.log, label);
    }
    display_number(session.acc, session.display_digits, &session.log);
    ++session.values_displayed;
    ++session.acc_displays;
    if (session.acc_displays % PAGE_VALUES == 0) key_wait(TEXT_PAGE_WAIT);
    return ST_OK;
}

// "ﾒﾓﾘ(a) = " or "ﾒﾓﾘ(12) = " before a memory's value.
static void format_memory_label(char* out, int size, int k, bool letters) {
    if (letters) {
        std::snprintf(out, size, screen_text(TEXT_MEMORY_LETTER_LABEL), MEMORY_NAME_LIST[k]);
    } else {
        std::snprintf(out, size, screen_text(TEXT_MEMORY_NUMBER_LABEL), k);
    }
}

static void show_memory(int k, bool letters, int shown) {
    char label[32];
    format_memory_label(label, sizeof label, k, letters);
    if (shown > 0) {
        con_print("\n");
        user_file_print(&session.log, "\n");
    }
    con_print(label);
    user_file_print(&session.log, label);
    display_number(memory_slot(k), session.display_digits, &session.log);
}

// Letters name their memories as they are ("Z" too), but never past the table.
static bool range_for_disp(const char* arg, MemoryRange* range, bool* letters) {
    if (!read_memory_range(arg, range, letters)) return false;
    if (!*letters) return clamp_memory_range(range);
    if (range->last >= session.memory_count) range->last = session.memory_count - 1;
    return range->last >= range->first;
}

static Status disp_memories(const char* arg) {
    MemoryRange range;
    bool letters;
    if (!range_for_disp(arg, &range, &letters)) return ST_BAD_MEMORY;
    user_file_print(&session.log, "\n");
    int shown = 0;
    for (int k = range.first; k <= range.last; ++k) {
        if (!memory_is_set(k)) continue;
        show_memory(k, letters, shown);
        ++shown;
        if (shown % PAGE_VALUES == 0) key_wait(TEXT_PAGE_WAIT);
    }
    if (shown == 0) return ST_NOT_SET;
    session.values_displayed += shown;
    return ST_OK;
}

Status disp_command(const char* arg, const char* label) {
    const char* p = skip_spaces(arg);
    if (ends_command(*p)) return disp_accumulator(label);
    return disp_memories(p);
}

static void show_bare_value(const MpNumber* x) {
    display_number(x, session.display_digits, nullptr);
    const char* text = number_text(x, true, SCI_DIGITS_MAX);
    if (text != nullptr) user_file_print(&session.result, text);
}

// The memory dispn names: a letter a..Y, or a number, 0 being the hidden slot; -1 for none.
static int dispn_memory(const char* p) {
    int k = memory_letter_number(*p);
    if (k == 0) return -1;
    if (k < 0) {
        if (!is_decimal_digit(*p)) return -1;
        k = read_decimal(&p, 3276);
    }
    return k < session.memory_count ? k : -1;
}

Status dispn_command(const char* arg) {
    const char* p = skip_spaces(arg);
    if (ends_command(*p)) {
        show_bare_value(session.acc);
        return ST_OK;
    }
    int k = dispn_memory(p);
    if (k < 0) return ST_BAD_MEMORY;
    if (!memory_is_set(k)) return ST_NOT_SET;
    show_bare_value(memory_slot(k));
    return ST_OK;
}

void cr_command() {
    con_print("\n");
    user_file_print(&session.result, "\n");
}

void quoted_text_command(const char* text) {
    char quote = text[0];
    int n = 0;
    while (text[1 + n] != '\0' && text[1 + n] != quote)
        n += char_step(text + 1 + n);
    n = char_boundary_within(text + 1, n, QUOTED_TEXT_MAX);
    con_write_shown(text + 1, static_cast<std::size_t>(n)); // the result file keeps the bytes
    user_file_bytes(&session.result, text + 1, n);
}
