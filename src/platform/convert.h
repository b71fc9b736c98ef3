// Conversion of program texts into the run's encoding, piece by piece, for the writers of
// this layer that send texts of any length.
#pragma once

// Converts as much of the UTF-8 text at *utf8 as fits in room bytes of out (no NUL is
// added), ending at a character boundary; *utf8 moves past what was converted. A
// character the run's encoding lacks becomes "?". Returns the bytes written.
int convert_program_text(const char** utf8, char* out, int room);
