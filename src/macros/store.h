// The function store: stored command lines, oldest first, in one byte area.
//   offset 0..: texts each followed by a NUL, then the list end mark 0xFE;
//   offset 2715: the area end mark 0xFF.
#pragma once

constexpr int STORE_BYTES = 2716;
constexpr int STORE_TEXT_MAX = 124;

void store_clear();
int store_count();
// Text of function n (1..count, or -1..-count from the newest); n = 0: the list end mark's
// place. nullptr when the store is empty or n is out of range.
const char* store_fetch(int n);
int store_define(const char* text); // 0, or 8 when refused (store unchanged)
// A text holding a mark byte (0xFE, 0xFF) is refused however much room is freed.
bool store_holds_mark_byte(const char* text);
int store_move_newest(int p); // 9 when p < 1, else 0
// The number of functions deleted: 0 when the store is empty or the selector names none.
int store_delete(const char* selector);
int store_list(const char* selector); // 0 when nothing can be shown, else not 0
const unsigned char* store_area();    // for tests and diagnostics
