#include <cstdint>
#include <cstdio>

#include "funcs/common.h"
#include "funcs/funcs.h"
#include "platform/files.h"

static constexpr int CONSTANTS_MISSING = 8; // no file, or no record fine enough

// A record longer than a scratch number (2w words, w = 100) cannot be ours; it is passed over.
static constexpr int LONGEST_RECORD_WORDS = 200;

// Reads n little-endian 16-bit words; false when the file ends first.
static bool read_words(Word* dst, int n, std::FILE* file)
{
    unsigned char bytes[2];
    for (int i = 0; i < n; ++i) {
        if (std::fread(bytes, 1, 2, file) != 2) return false;
        dst[i] = static_cast<Word>(bytes[0] | (bytes[1] << 8));
    }
    return true;
}

// Total words of a number from its first two words.
static int record_words(const Word* first)
{
    if (first[0] & 0x8000) return (first[1] & 0x7FFF) + 2;
    return (first[0] & 0x7F) + 1;
}

int read_keyed_number(int key, MpNumber* dst, std::FILE* file)
{
    if (key < 1) return 0;
    for (;;) {
        Word record_key = 0;
        if (!read_words(&record_key, 1, file) || !read_words(dst, 2, file)) return 0;
        const int words = record_words(dst);
        if (words < 2) return 0; // an unset header: the file is not a constants file
        const bool wanted = static_cast<std::int16_t>(record_key) == key;
        if (words > LONGEST_RECORD_WORDS) {
            if (std::fseek(file, 2L * (words - 2), SEEK_CUR) != 0) return 0;
            continue;
        }
        const bool complete = read_words(dst + 2, words - 2, file);
        if (wanted && complete) return 2 * words;
        if (!complete && !wanted) return 0;
    }
}

// Finds the next record of the key fine enough for exponent a and leaves it, cut to a, in
// place. False when the file ends first.
static bool load_one(int key, MpNumber* place, int a, std::FILE* file)
{
    MpNumber* record = mp_areas.cwrk;
    while (read_keyed_number(key, record, file) != 0) {
        if (mp_exponent(record) > a) continue;
        bring_to_exponent(record, a, ROUND_DOWN);
        mp_copy(place, record);
        return true;
    }
    return false;
}

int load_constants(int a)
{
    if (a < -1000 || a >= 0) return MP_BAD_ARGUMENT;
    char path[4096];
    if (!locate_data_file(CONSTANTS_FILE_NAME, path, sizeof path)) return CONSTANTS_MISSING;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return CONSTANTS_MISSING;
    MpNumber* const places[] = {mp_areas.pai, mp_areas.log2, mp_areas.sqrt21, mp_areas.tan16};
    int status = 0;
    for (int i = 0; i < 4 && status == 0; ++i)
        if (!load_one(101 + i, places[i], a, file)) status = CONSTANTS_MISSING;
    std::fclose(file);
    return status;
}
