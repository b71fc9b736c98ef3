// The function store: NUL-terminated texts, oldest first, then the list end mark, in one
// fixed area whose last byte is the area end mark. Counts and places are found by scanning.
#include "macros/store.h"

#include <cstring>

#include "platform/console.h"
#include "session/arguments.h"
#include "session/paging.h"

constexpr unsigned char LIST_END = 0xFE;
constexpr unsigned char AREA_END = 0xFF;
constexpr int LIST_END_LIMIT = STORE_BYTES - 2; // the list end mark stands at 2714 or lower
constexpr int NUMBER_CAP = 999;

struct StoreArea {
    unsigned char bytes[STORE_BYTES];
};

static constexpr StoreArea empty_store_area() {
    StoreArea a{};
    for (int i = 1; i < STORE_BYTES - 1; ++i)
        a.bytes[i] = ' ';
    a.bytes[0] = LIST_END;
    a.bytes[STORE_BYTES - 1] = AREA_END;
    return a;
}

static StoreArea store = empty_store_area(); // the empty store also before store_clear
static unsigned char* const area = store.bytes;

static int list_end_offset() {
    int i = 0;
    while (i < LIST_END_LIMIT && area[i] != LIST_END)
        ++i;
    return i;
}

// Offset of function n (1..count); the list end mark's offset for any n past count.
static int function_offset(int n) {
    int i = 0;
    for (int k = 1; k < n && area[i] != LIST_END; ++k)
        i += static_cast<int>(std::strlen(reinterpret_cast<char*>(area + i))) + 1;
    return i;
}

void store_clear() {
    store = empty_store_area();
}

int store_count() {
    int count = 0;
    for (int i = 0; i <= LIST_END_LIMIT && area[i] != LIST_END; ++i)
        if (area[i] == 0) ++count;
    return count;
}

// Function n > 0 (a replay's) is found by walking to it, not by counting the whole store
// first: a replayed line costs the same however many functions follow it.
const char* store_fetch(int n) {
    if (n > 0) {
        const int i = function_offset(n);
        return area[i] == LIST_END ? nullptr : reinterpret_cast<const char*>(area + i);
    }
    int count = store_count();
    if (count == 0) return nullptr;
    if (n == 0) return reinterpret_cast<const char*>(area + list_end_offset());
    n = count + 1 + n;
    if (n < 1) return nullptr;
    return reinterpret_cast<const char*>(area + function_offset(n));
}

// The marks can never be bytes of a text; a text that holds one would break the store.
bool store_holds_mark_byte(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p == LIST_END || *p == AREA_END) return true;
    return false;
}

StoreStatus store_define(const char* text) {
    int end = list_end_offset();
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(STORE_TEXT_MAX) || store_holds_mark_byte(text))
        return STORE_REFUSED;
    if (end + static_cast<int>(length) + 1 > LIST_END_LIMIT) return STORE_REFUSED;
    std::memcpy(area + end, text, length);
    area[end + length] = 0;
    area[end + length + 1] = LIST_END;
    return STORE_OK;
}

StoreStatus store_move_newest(int p) {
    if (p < 1) return STORE_BAD_POSITION;
    int count = store_count();
    if (p >= count) return STORE_OK;
    unsigned char newest[STORE_TEXT_MAX + 1];
    int newest_at = function_offset(count);
    int newest_bytes = list_end_offset() - newest_at; // text and its NUL
    std::memcpy(newest, area + newest_at, newest_bytes);
    int target = function_offset(p);
    std::memmove(area + target + newest_bytes, area + target, newest_at - target);
    std::memcpy(area + target, newest, newest_bytes);
    return STORE_OK;
}

// Functions first..last (1-based, within the store) are removed and the gap closed.
static void delete_functions(int first, int last) {
    int from = function_offset(first);
    int to = function_offset(last + 1);
    int end = list_end_offset();
    std::memmove(area + from, area + to, end - to + 1); // the list end mark moves too
}

// A selector's number: 999 at most, 1 when missing or 0.
static int read_selector_number(const char* p) {
    int k = read_decimal(&p, NUMBER_CAP, nullptr);
    if (k > NUMBER_CAP) return NUMBER_CAP;
    return k == 0 ? 1 : k;
}

static bool is_selector(char c) {
    return c == 'o' || c == 'n' || c == '+' || c == '-';
}

int store_delete(const char* selector) {
    int count = store_count();
    if (count == 0) return 0;
    const char* p = skip_spaces(selector);
    char c = '+';
    if (is_selector(*p)) c = *p++;
    int k = read_selector_number(skip_spaces(p));
    // A number beyond the count: o and n take all functions, + and - name none.
    if (k > count) {
        if (c == '+' || c == '-') return 0;
        k = count;
    }
    switch (c) {
    case 'o':
        delete_functions(1, k);
        return k;
    case 'n':
        delete_functions(count + 1 - k, count);
        return k;
    case '-':
        delete_functions(count + 1 - k, count + 1 - k);
        return 1;
    default:
        delete_functions(k, k);
        return 1;
    }
}

static void show_function(int number, int n) {
    con_printf(screen_text(TEXT_FUNCTION_LINE), number);
    con_write_shown_text(store_fetch(n));
}

int store_list(const char* selector) {
    int count = store_count();
    if (count == 0) return 0;
    const char* p = skip_spaces(selector);
    char c = (*p == 0 || *p == '|') ? 'a' : *p; // the argument ends at "|"
    int k = 0;
    if (is_selector(c))
        k = read_selector_number(skip_spaces(p + 1));
    else if (c == 'a')
        k = NUMBER_CAP;
    if (k > count) {
        if (c == '+' || c == '-') return 0;
        k = count;
    }
    switch (c) {
    case '+':
        show_function(k, k);
        break;
    case '-':
        show_function(count + 1 - k, count + 1 - k);
        break;
    case 'a':
    case 'o':
        for (int i = 1; i <= k; ++i) {
            show_function(i, i);
            if (!page_after_line(i)) break;
        }
        break;
    case 'n':
        for (int i = 1; i <= k; ++i) {
            show_function(count + 1 - i, count + 1 - i);
            if (!page_after_line(i)) break;
        }
        break;
    default:
        break; // nothing shown, no message
    }
    return 1;
}

const unsigned char* store_area() {
    return area;
}
