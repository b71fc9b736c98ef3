// exe: the items of its argument are expanded into the work buffer, read back as
// (function, times) pairs into the command queue, shown as a plan, and the user is asked
// whether to run them.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "macros/macros.h"
#include "macros/store.h"
#include "macros/work_buffer.h"
#include "platform/console.h"
#include "session/arguments.h"
#include "session/paging.h"
#include "session/session.h"

constexpr int KEEP_FREE = 13;      // bytes that must stay free after each expanded number
constexpr int TAIL_LIMIT = 510;    // expanded items and the "|" tail together
constexpr int ITEM_DIGITS_MAX = 4; // longer numbers are refused
constexpr int FUNCTION_BOUND = 999;
constexpr int TIMES_BOUND = 999;
constexpr int ROUNDS_BOUND = 3275;

char work_buffer[WORK_BUFFER_BYTES];
static char* const work = work_buffer;

struct Item {
    int first; // n
    int last;  // m, equal to n for a single function
    int times; // k
};

// Expanded text built in work; used counts its bytes.
struct Expansion {
    int used;
};

static int free_bytes(const Expansion* e) {
    return WORK_BUFFER_BYTES - e->used;
}

// An item number: 1 to 4 digits.
static bool read_item_number(const char** p, int* value) {
    int digits = 0;
    int v = 0;
    while (is_decimal_digit(**p)) {
        if (++digits > ITEM_DIGITS_MAX) return false;
        v = v * 10 + (**p - '0');
        ++*p;
    }
    *value = v;
    return digits > 0;
}

static bool ends_item(char c) {
    return c == 0 || c == ' ' || c == '|';
}

// n, n:k, n-m or n-m:k, followed by the end, a blank or "|".
static bool parse_item(const char** p, Item* item) {
    item->times = 1;
    if (!read_item_number(p, &item->first) || item->first == 0) return false;
    item->last = item->first;
    if (**p == '-') {
        ++*p;
        if (!read_item_number(p, &item->last) || item->last < item->first) return false;
    }
    if (**p == ':') {
        ++*p;
        if (!read_item_number(p, &item->times) || item->times == 0) return false;
    }
    return ends_item(**p);
}

// At most 9 bytes ("nnnn:kkkk"); at least 12 are free whenever this is called.
static void append_text(Expansion* e, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    std::memcpy(work + e->used, text, n);
    e->used += n;
}

static bool append_number(Expansion* e, int value) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", value);
    append_text(e, digits);
    return free_bytes(e) >= KEEP_FREE;
}

static bool expand_item(Expansion* e, const Item* item) {
    if (item->first == item->last) {
        char text[24];
        if (item->times == 1)
            std::snprintf(text, sizeof text, "%d", item->first);
        else
            std::snprintf(text, sizeof text, "%d:%d", item->first, item->times);
        append_text(e, text);
        if (free_bytes(e) < KEEP_FREE) return false;
        append_text(e, " ");
        return true;
    }
    int group_start = e->used;
    for (int n = item->first; n <= item->last; ++n) {
        if (!append_number(e, n)) return false;
        append_text(e, " ");
    }
    int group_bytes = e->used - group_start;
    for (int copy = 1; copy < item->times; ++copy) {
        if (free_bytes(e) < group_bytes + KEEP_FREE) return false;
        std::memcpy(work + e->used, work + group_start, group_bytes);
        e->used += group_bytes;
    }
    return true;
}

// Step 1: the items of arg into work, with the "|" tail behind them. false: cannot expand.
static bool expand_argument(const char* arg) {
    Expansion e{0};
    const char* p = skip_spaces(arg);
    while (*p != 0 && *p != '|') {
        Item item;
        if (!parse_item(&p, &item) || !expand_item(&e, &item)) return false;
        p = skip_spaces(p);
    }
    if (e.used == 0) return false; // no item at all
    if (*p == '|') {
        int tail = static_cast<int>(std::strlen(p));
        if (e.used + tail > TAIL_LIMIT) return false;
        std::memcpy(work + e.used, p, tail + 1);
    } else {
        work[e.used - 1] = 0; // the blank after the last item
    }
    return true;
}

// A pair number read to its last digit; a digit left behind makes it unreadable.
static bool read_pair_number(const char** p, int bound, int* value) {
    int digits = 0;
    *value = read_decimal(p, bound, &digits);
    return digits > 0 && !is_decimal_digit(**p);
}

static Status read_rounds(const char* p, int* rounds) {
    p = skip_spaces(p + 1);
    if (!is_decimal_digit(*p)) return ST_NO_SUCH_FUNCTION;
    const char* digits = p;
    while (is_decimal_digit(*digits))
        ++digits;
    if (digits - p > ITEM_DIGITS_MAX) return ST_CANNOT_EXPAND;
    *rounds = read_decimal(&p, ROUNDS_BOUND, nullptr);
    return ST_OK;
}

// Step 2: the pairs of the expanded text from the pair after the queue position on, then
// the header. ST_CANNOT_EXPAND: does not fit or unreadable; ST_NO_SUCH_FUNCTION: no such
// function, or bad rounds.
static Status write_queue(const char* text, int* rounds) {
    CommandQueue* q = &session.queue;
    int pos = q->pos;
    queue_pair(q, pos)[0] = 0;
    int written = 0;
    const char* p = text;
    for (;;) {
        p = skip_spaces(p);
        if (written + 1 >= QUEUE_PAIRS - pos) return ST_CANNOT_EXPAND;
        int function = 0;
        int times = 1;
        if (!read_pair_number(&p, FUNCTION_BOUND, &function)) return ST_CANNOT_EXPAND;
        if (*p == ':') {
            ++p;
            if (!read_pair_number(&p, TIMES_BOUND, &times)) return ST_CANNOT_EXPAND;
        } else if (*p != 0 && *p != ' ') {
            return ST_CANNOT_EXPAND;
        }
        if (function > store_count()) return ST_NO_SUCH_FUNCTION;
        std::int16_t* pair = queue_pair(q, pos + 1 + written);
        pair[0] = static_cast<std::int16_t>(function);
        pair[1] = static_cast<std::int16_t>(times);
        ++written;
        p = skip_spaces(p);
        if (*p == 0 || *p == '|') break;
    }
    std::int16_t* end = queue_pair(q, pos + 1 + written); // at most the always-zero pair
    end[0] = 0;
    end[1] = 0;
    *rounds = 1;
    if (*p == '|') {
        Status result = read_rounds(p, rounds);
        if (result != ST_OK) return result;
    }
    queue_pair(q, pos)[0] = QUEUE_HEADER;
    queue_pair(q, pos)[1] = static_cast<std::int16_t>(*rounds);
    return ST_OK;
}

// false when Ctrl-C ended the listing.
static bool show_plan(int rounds) {
    con_print(screen_text(TEXT_EXE_PLAN_TOP));
    CommandQueue* q = &session.queue;
    int line = 0;
    for (int pair = q->pos + 1; pair < QUEUE_PAIRS && queue_pair(q, pair)[0] != 0; ++pair) {
        int function = queue_pair(q, pair)[0];
        con_printf(screen_text(TEXT_EXE_PLAN_ITEM), function, queue_pair(q, pair)[1]);
        con_write_shown_text(store_fetch(function));
        con_print(">");
        if (!page_after_line(++line)) return false;
    }
    con_printf(screen_text(TEXT_EXE_PLAN_ROUNDS), rounds);
    return true;
}

Status exe_command(const char* arg) {
    session.rest = nullptr; // the text after "|" is the round count, not a command
    int rounds = 1;
    Status result = expand_argument(arg) ? write_queue(work, &rounds) : ST_CANNOT_EXPAND;
    if (result != ST_OK) {
        stop_replay();
        return result;
    }
    session.queue.rounds_started = 0;
    session.single_command = '0';
    if (show_plan(rounds))
        pause_command();
    else
        stop_replay();
    return ST_OK;
}
