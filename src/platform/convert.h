// Conversion of program texts into the run's encoding, piece by piece, for the writers of
// this layer that send texts of any length.
#pragma once

// Converts as much of the UTF-8 text at *utf8 as fits in room bytes of out (no NUL is
// added), ending at a character boundary; *utf8 moves past what was converted. A
// character the run's encoding lacks becomes "?". Returns the bytes written.
int convert_program_text(const char** utf8, char* out, int room);

// A user's text between the run's encoding and UTF-8, for a file kept in UTF-8 whatever the
// run (the history): whole into out (NUL-terminated) or not at all, false when a byte does
// not convert or out is too small. In a UTF-8 run the bytes are copied as they are.
bool user_text_to_utf8(const char* text, char* out, int size);
bool user_text_from_utf8(const char* utf8, char* out, int size);
