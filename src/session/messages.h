// The messages of the statuses, printed in one place.
#pragma once

#include "session/status.h"

// Prints the message of status; nothing for ST_OK, ST_STOPPED and ST_REPORTED. Returns status.
Status report(Status status);
// In a script: status reported on the line of the answer just read (a dialogue's or pause's),
// not on the command's.
Status report_on_answer_line(Status status);
Status report_number(Status status, int number);     // a message that names a memory or line
Status report_name(Status status, const char* name); // a message, then a file name as typed
// "定数ファイル", the constants file's path, then the message.
Status report_constants_file(Status status, const char* path);
// The failure of a line the line reader refused (LINE_TOO_LONG, LINE_HOLDS_NUL); ST_OK for
// any other result.
Status refused_line_status(int line_result);
