// The three standard descriptors a run relies on.
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the
// program opens later takes its number (a result file must not receive the prompts).
void open_closed_standard_descriptors();
