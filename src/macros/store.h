// The function store: stored command lines, oldest first, in one byte area.
//   offset 0..: texts each followed by a NUL, then the list end mark 0xFE;
//   offset 2715: the area end mark 0xFF.
#pragma once

constexpr int STORE_BYTES = 2716;
constexpr int STORE_TEXT_MAX = 124;

// What a change of the store answers.
enum StoreStatus {
    STORE_OK = 0,
    STORE_REFUSED = 8,      // too long, a mark byte in it, or no room: the store is unchanged
    STORE_BAD_POSITION = 9, // a position below 1
};

void store_clear();
int store_count();
// Text of function n (1..count, or -1..-count from the newest); n = 0: the list end mark's
// place. nullptr when the store is empty or n is out of range.
const char* store_fetch(int n);
[[nodiscard]] StoreStatus store_define(const char* text);
// A text holding a mark byte (0xFE, 0xFF) is refused however much room is freed.
bool store_holds_mark_byte(const char* text);
StoreStatus store_move_newest(int p); // the newest function to position p (1..)
// The number of functions deleted: 0 when the store is empty or the selector names none.
int store_delete(const char* selector);
int store_list(const char* selector); // 0 when nothing can be shown, else not 0
const unsigned char* store_area();    // for tests and diagnostics
