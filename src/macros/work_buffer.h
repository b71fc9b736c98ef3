// The work buffer that exe expands its argument into and that lines of the definition file
// are read through.
#pragma once

constexpr int WORK_BUFFER_BYTES = 512;
extern char work_buffer[WORK_BUFFER_BYTES];
