// Handlers of the memory, display and settings commands. Each receives the text that
// follows its command name (up to the end of the line; a handler stops at "|" itself) and
// returns its status, which the dispatcher reports.
#pragma once

#include <cstdio>

#include "arith/renop.h"
#include "platform/options.h"
#include "session/arguments.h"
#include "session/memory_table.h"
#include "session/session.h"
#include "session/status.h"
#include "session/user_files.h"

// memory commands
Status put_command(const char* arg);
Status get_command(const char* arg);
Status memory_family_command(int code, const char* arg); // codes 9..13, 21..25, 26..30
Status round_command(int round_mode, const char* arg);
// An integer numeral (no fraction, at most two mantissa words) as its signed value; false
// when the text is anything else.
bool integer_from_text(const char* text, int length, long long* value);

// display
void display_number(const MpNumber* x, int digits, UserFile* log); // console, and log when given
// The shown text of a number (fixed or exponential) in its plain form, within size bytes.
void plain_number_text(const char* shown, char* out, int size);
Status disp_command(const char* arg, const char* label); // label: nullptr, or "数 値 ＝ "
Status dispn_command(const char* arg);
void cr_command();
void quoted_text_command(const char* text); // text begins with the quote

// settings and status
// --scale, --dispsize and --memsize, taken as their dialogues take the answers; false, told on
// standard error, for one they would refuse.
bool apply_start_settings(const StartSettings& settings);
void scale_command();
int memsize_command(); // the new memory count
void dispsize_command();
void clear_command();
void inf_command();
void memoryaddress_command();
