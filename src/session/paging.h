// Listings that stop after every 20 lines until a key is pressed.
#pragma once

constexpr int LINES_PER_PAGE = 20;
// After the lines-th line of a listing: on a page boundary, asks for a key and waits.
// false when Ctrl-C came during the wait: the listing ends (the flag stays for the loop).
bool page_after_line(int lines);
