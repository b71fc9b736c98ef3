// The prompt editor's characters and the run-encoding bytes they stand for: one mapping,
// both ways, for the keys read, the lines recalled from the history and the names Tab
// completes. Every byte string without a NUL becomes characters and comes back byte for
// byte, whether or not it is well formed.
//
// UTF-8: a well-formed character is itself; a byte that begins none is a stray byte,
// STRAY_BYTE_BASE + the byte, which the editor shows as "\U+DCxx" and the line keeps.
// Shift-JIS: a lead and a trail byte are one code point of a block of wide ideographs (two
// columns, as the pair takes on its terminal), a half-width katakana byte is that katakana,
// and every other byte from 0x80 on a private-use code point, each of one column.
#pragma once

#include <cwchar>

// The character at the start of bytes (avail of them): the bytes it takes, at least 1 when
// avail is; 0 when those bytes begin a character that needs more and more_may_come.
int editor_char_of_bytes(const char* bytes, int avail, bool more_may_come, wchar_t* out);
// The run-encoding bytes of a character (at most MB_LEN_MAX); 0 when it has none.
int editor_bytes_of_char(wchar_t c, char* out);
// A NUL-terminated text as characters, NUL-terminated within size (cut between characters).
void editor_chars_of_text(const char* text, wchar_t* out, int size);
// A UTF-8 byte that begins no character, held as a character of its own.
bool editor_char_is_stray_byte(wchar_t c);
