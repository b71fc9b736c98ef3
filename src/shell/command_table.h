// The command table: one row per command with its name, code, handler and how its result is
// reported. The dispatcher, the main loop and the help read it.
#pragma once

#include "session/commands.h"

extern const CommandTable command_table;

// Code of the command at text (blanks already skipped), CMD_EXPRESSION for none.
int classify(const char* text);
// Name of a command code as typed ("put"), or nullptr for codes without a name of letters.
const char* command_name(int code);
