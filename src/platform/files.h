// Where the program finds the data files it reads (the constants file).
#pragma once

// Looks for name in the current directory, then beside the executable, then in
// ../share/tavix from the executable, then in the data directory the build was configured
// with. True with the path (NUL-terminated, within size bytes) of the
// first readable regular file found; false, with an empty path, when there is none.
bool locate_data_file(const char* name, char* path, int size);

// The same search over the given directories in order; "" is the current directory.
bool locate_data_file_in(const char* name, const char* const* dirs, int dir_count, char* path,
                         int size);
