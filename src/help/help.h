// The help command: the command index, one page per command, the operators and functions
// page, and all command pages in turn.
#pragma once

// Help codes of our own beside the command codes, which select the command pages.
enum HelpCode {
    HELP_SEPARATOR = 100,
    HELP_INDEX = 104,
    HELP_MATH = 105,          // the operators and functions page without a mark
    HELP_FIRST_OPERATOR = 111, // "^", "*", "/", "+", "-", "(", ")"
    HELP_LAST_OPERATOR = 117,
    HELP_FIRST_FUNCTION = 121, // abs, acos, ... tan, in alphabetical order
    HELP_LAST_FUNCTION = 135,
};

// text: what follows the word "help" on the command line.
void help_command(const char* text);
// Prints the page of a help code; nothing for a code without a page.
void help_page(int code);
