// A 64-bit digest of one record of the constants file (its key and its number's words), shared
// by the program that writes the file at build time and by the loader that reads it.
#pragma once

#include <cstdint>

#include "arith/renop.h"

// FNV-1a over the 16-bit values: a changed bit anywhere changes the digest.
inline std::uint64_t record_digest(int key, const MpNumber* number, int words) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](unsigned v) {
        h = (h ^ (v & 0xFF)) * 1099511628211ull;
        h = (h ^ (v >> 8)) * 1099511628211ull;
    };
    mix(unsigned(key) & 0xFFFF);
    for (int i = 0; i < words; ++i)
        mix(number[i]);
    return h;
}
