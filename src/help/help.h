// The help command: the command index, one page per command, the operators and functions
// page, and all command pages in turn.
#pragma once

#include "session/commands.h"

constexpr int NO_MARK = 0; // no operation has the code 0

// The names of the pages of "help all", in their order ("|" is the separator's page).
extern const char* const HELP_ALL_PAGES[];
extern const int HELP_ALL_PAGE_COUNT;

// text: what follows the word "help" on the command line; commands: the command table, whose
// names find the pages.
void help_command(const char* text, const CommandTable& commands);
// Prints the page of a command name (or "|"); nothing for a name without a page.
void help_page(const char* name);
// Prints the command index.
void help_index_page();
// Prints the operators and functions page, the row of an operation's code marked with ">".
void help_math_page(int marked_code);
