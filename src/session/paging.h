// Listings that stop after every 20 lines until a key is pressed.
#pragma once

#include "session/texts.h"

constexpr int LINES_PER_PAGE = 20;
// The one key wait of the listings, of help all and of the index: hands what the files were
// given to them (the wait may be the last moment of a session that is killed) and waits.
// false when Ctrl-C came during the wait (the flag stays for the loop).
bool wait_for_key();
// Shows line, then waits as wait_for_key.
bool key_wait(TextKey line);
// After the lines-th line of a listing: on a page boundary, asks for a key and waits.
// false when Ctrl-C came during the wait: the listing ends (the flag stays for the loop).
bool page_after_line(int lines);
