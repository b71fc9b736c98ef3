// Comparing a log file with its expected text, where each time stamp is checked by its shape
// ("Tue Jan 01 00:00:00 1970") rather than its value.
#pragma once

#include <cctype>
#include <string>

// Stands in an expected text for one 24-character time stamp.
constexpr char STAMP = '\x01';

// A = capital letter, a = small letter, 9 = digit; others as they are.
inline bool has_stamp_shape(const std::string& text, size_t at) {
    static const char shape[] = "Aaa Aaa 99 99:99:99 9999";
    if (text.size() < at + sizeof shape - 1) return false;
    for (size_t i = 0; i + 1 < sizeof shape; ++i) {
        unsigned char c = static_cast<unsigned char>(text[at + i]);
        bool ok = shape[i] == 'A'   ? std::isupper(c)
                  : shape[i] == 'a' ? std::islower(c)
                  : shape[i] == '9' ? std::isdigit(c)
                                    : c == static_cast<unsigned char>(shape[i]);
        if (!ok) return false;
    }
    return true;
}

inline bool matches_log(const std::string& actual, const std::string& expected) {
    size_t a = 0;
    for (char e : expected) {
        if (e == STAMP) {
            if (!has_stamp_shape(actual, a)) return false;
            a += 24;
        } else {
            if (a >= actual.size() || actual[a] != e) return false;
            ++a;
        }
    }
    return a == actual.size();
}
