// The fixed screen texts that are no failure: the banner, the command prompt, key-wait lines,
// the questions of the dialogues, the labels of the settings and the start-up notices, one row
// per text keyed by its name (texts.cpp, beside the message table).
#pragma once

enum TextKey {
    TEXT_BANNER_TITLE,   // the first line of the start, unless -q
    TEXT_BANNER_CREDIT,  // the line after it
    TEXT_COMMAND_PROMPT, // before each typed command line (none in a script)
    TEXT_PAGE_WAIT,      // after each page of a listing
    TEXT_HELP_WAIT,      // after each page of help all
    TEXT_PAUSE_QUESTION, // pause
    TEXT_PAUSE_GOES_ON,
    TEXT_PAUSE_STOPS,
    TEXT_DISPX_MORE,        // dispx, after each page
    TEXT_SCALE_QUESTION,    // scale
    TEXT_SCALE_ANSWER,      // %d: decimal places
    TEXT_DISPSIZE_QUESTION, // dispsize
    TEXT_DISPSIZE_ANSWER,   // %d: digits
    TEXT_MEMSIZE_NOTICE,    // memsize
    TEXT_MEMSIZE_CLEARS,
    TEXT_MEMSIZE_CONFIRM,
    TEXT_MEMSIZE_QUESTION,
    TEXT_MEMSIZE_DONE,
    TEXT_CLEAR_NOTICE, // clear
    TEXT_CLEAR_CONFIRM,
    TEXT_CLEAR_DONE,
    TEXT_INF_SETTINGS, // inf; %d: decimal places, digits
    TEXT_INF_RESULT_FILE,
    TEXT_INF_LOG_FILE,
    TEXT_INF_FILE_USED,
    TEXT_INF_FILE_UNUSED,
    TEXT_INF_FUNCTIONS_FILE,
    TEXT_INF_NO_FUNCTIONS_FILE,
    TEXT_INF_VALUE,
    TEXT_LAYOUT_PRECISION,    // after memsize; %d: decimal places
    TEXT_LAYOUT_MEMORY,       // inf and after memsize; %d: words, memories
    TEXT_VALUE_LABEL,         // before the value of an expression
    TEXT_MEMORY_LETTER_LABEL, // %c: the memory's letter
    TEXT_MEMORY_NUMBER_LABEL, // %d: the memory's number
    TEXT_FUNCTION_LINE,       // dispc; %d: the number; the function follows
    TEXT_EXE_PLAN_TOP,        // exe: the plan of a replay
    TEXT_EXE_PLAN_ITEM,       // %d: function, %d: times; the function and ">" follow
    TEXT_EXE_PLAN_ROUNDS,     // %d: rounds
    TEXT_LONG_NAME_NOTICE,    // on standard error at the start; %d: the longest name's bytes
    TEXT_TOO_MANY_NAMES,      // on standard error at the start, for a fourth file name
    TEXT_COUNT
};

// The text of a key; a "%d" in it is filled by con_printf. The two notices are ASCII and go to
// standard error unconverted.
const char* screen_text(TextKey key);
