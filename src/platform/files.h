// Where the program finds the data files it reads (the constants file), and opening the
// user's text files.
#pragma once

#include <cstdio>

// Looks for name in the current directory, then beside the executable, then in
// ../share/tavix from the executable, then in the data directory the build was configured
// with. True with the path (NUL-terminated, within size bytes) of the
// first readable regular file found; false, with an empty path, when there is none.
bool locate_data_file(const char* name, char* path, int size);

// The same search over the given directories in order; "" is the current directory.
bool locate_data_file_in(const char* name, const char* const* dirs, int dir_count, char* path,
                         int size);

// The places of that search order, and the search from place *place on: true with the path
// and *place set to the place where the file was found. A file found at an earlier place
// (the current directory is the executable's) is passed over, so each file comes once.
constexpr int DATA_FILE_PLACES = 4;
bool locate_data_file_from(const char* name, int* place, char* path, int size);
bool locate_data_file_in_from(const char* name, const char* const* dirs, int dir_count, int* place,
                              char* path, int size);

// fopen of a file that must be a regular one: a directory, a device, a pipe or a socket is
// refused (nullptr, before anything is opened, so that reading /dev/zero or opening a fifo
// cannot hang the run). A missing name is created by the modes that create.
std::FILE* open_regular_file(const char* name, const char* mode);

// fopen of a file for savex, which may write to a device (/dev/null): only a name that would
// make the open wait (a fifo without a reader, a socket) is refused.
std::FILE* open_without_waiting(const char* name, const char* mode);

// Writing a whole file anew: write(out, context) fills a temporary file made beside path
// (exclusively, under a name nobody can guess, through no link, mode 0600), which is then
// flushed to the disk and renamed over path, and the folder synced. path is a regular file,
// a link to one (whose target is written; the link stays) or a name not there yet; the new
// file takes its mode as kind says and its owner where we may. On failure (errno set) the
// file at path is as it was and the temporary gone; REPLACE_NO_TEMPORARY: none could be made.
enum class NewFileMode {
    Private, // 0600
    AsBefore // the old file's, or what the umask leaves of 0666
};
enum ReplaceResult { REPLACE_DONE, REPLACE_NO_TEMPORARY, REPLACE_FAILED };
ReplaceResult replace_file_whole(const char* path, NewFileMode kind,
                                 bool (*write)(std::FILE* out, void* context), void* context);
