// The stored constants, loaded at start-up and again for each new precision; a constants
// file that cannot give them is told, once for each of its records, and passed over.
#include "funcs/funcs.h"
#include "platform/files.h"
#include "session/messages.h"
#include "session/session.h"
#include "shell/shell.h"

// The records of each place of the search order already told of.
static unsigned told_records[DATA_FILE_PLACES];
// Whether the load under way has met a file, and refused it.
static bool file_refused;

static void tell_refused_file(const char* path, int place, unsigned records, bool going_on) {
    file_refused = true;
    unsigned fresh = records & ~told_records[place];
    told_records[place] |= records;
    if (fresh == 0) return;
    report_constants_file(going_on ? ST_CONSTANTS_PASSED_OVER : ST_BAD_CONSTANTS, path);
}

// A load that neither succeeds nor refuses a file has found none: that is told after the
// search, which so runs once.
void load_constants_telling(bool at_start) {
    file_refused = false;
    const FuncStatus status = load_searched_constants(work_exponent(), tell_refused_file);
    if (at_start && status != FUNC_OK && !file_refused) report(ST_NO_CONSTANTS);
}
