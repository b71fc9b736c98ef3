// Built without libedit: lines are read plainly.
#include "platform/console.h"
#include "platform/prompt_editor.h"

bool prompt_editor_start() {
    return false;
}

int prompt_editor_read(const char*, char* buf, int size, bool) {
    return con_read_line(buf, size);
}

void prompt_editor_recall(const char*) {}
