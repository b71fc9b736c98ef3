// rtv and edc: a stored function brought back onto the command line and edited there in a
// one-line editor, then run (rtv) or stored again in its place (edc).
#pragma once

constexpr int LINE_EDIT_MAX = 79;       // bytes of an edited text
constexpr int LINE_EDIT_ABANDONED = -1; // Ctrl-C ended the edit

// What the main loop does after an edit.
enum EditOutcome {
    EDIT_PROMPT_AGAIN, // nothing to run: edc, an empty store, no such function, Ctrl-C
    EDIT_RUN_LINE,     // the typed line runs as it stands (no function number could be read)
    EDIT_RUN_EDITED,   // rtv: the edited line in the buffer runs as if it had been typed
};

// line: the line buffer (128 bytes) holding the typed rtv or edc line; code: CMD_RTV or
// CMD_EDC. Leaves the edited text in line.
EditOutcome edit_stored_function(char* line, int code);

// Edits text (length bytes, NUL-terminated, room for LINE_EDIT_MAX + 1 bytes) with the
// cursor at its end, until Enter or the end of input. Returns the new length, or
// LINE_EDIT_ABANDONED on Ctrl-C (the text is then as far as it was edited).
int line_edit(char* text, int length);
