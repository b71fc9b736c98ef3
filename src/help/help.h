// The help command: the command index, one page per command, the operators and functions
// page, and all command pages in turn.
#pragma once

#include "session/commands.h"

// Codes of the pages that are no command's: the index and the operators and functions page.
enum HelpCode {
    HELP_INDEX = 104,
    HELP_MATH = 105,           // the operators and functions page without a mark
    HELP_FIRST_OPERATOR = 111, // "^", "*", "/", "+", "-", "(", ")"
    HELP_LAST_OPERATOR = 117,
    HELP_FIRST_FUNCTION = 121, // abs, acos, ... tan, in alphabetical order
    HELP_LAST_FUNCTION = 135,
};

// text: what follows the word "help" on the command line; commands: the command table, whose
// names find the pages and whose places order "help all".
void help_command(const char* text, const CommandTable& commands);
// Prints the page of a command name (or "|"); nothing for a name without a page.
void help_page(const char* name);
// Prints the index or the operators and functions page of a help code.
void help_other_page(int code);
