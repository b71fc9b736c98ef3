// The three standard descriptors a run relies on, and whole writes to a descriptor.
#pragma once

#include <cstddef>

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the
// program opens later takes its number (a result file must not receive the prompts). A
// closed standard output is opened for reading: every write to it fails and is reported.
void open_closed_standard_descriptors();

// Writes all n bytes to fd, going on after a signal unless it ends the run (a write held by
// a full pipe or a stopped terminal must not keep the run from ending); false when a write
// fails.
bool write_all_bytes(int fd, const void* bytes, std::size_t n);
