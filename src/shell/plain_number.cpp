// The plain form of a shown number, as scripts and other programs read it: no "+", no
// zeros after the last digit of the fraction, no point for an integer, and for the
// exponential form one digit before the point (+.12300e-2 is 1.23e-3). The digits are the
// shown ones; only their form changes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/commands.h"

// The length of digits without the zeros that end it.
static int without_trailing_zeros(const char* digits, int length) {
    while (length > 0 && digits[length - 1] == '0')
        --length;
    return length;
}

// "+.ddd…e±E": 0.ddd… × 10^E written as d.dd…e±(E-1).
static void plain_from_exponential(bool negative, const char* body, char* out, int size) {
    const char* e = std::strchr(body, 'e');
    const char* digits = body + 1; // after the point
    int length = without_trailing_zeros(digits, static_cast<int>(e - digits));
    if (length == 0) {
        std::snprintf(out, static_cast<std::size_t>(size), "0");
        return;
    }
    long exponent = std::strtol(e + 1, nullptr, 10) - 1;
    std::snprintf(out, static_cast<std::size_t>(size), "%s%c%s%.*se%c%ld", negative ? "-" : "",
                  digits[0], length > 1 ? "." : "", length - 1, digits + 1,
                  exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
}

// "+iii.fff": the fraction without its last zeros, and no sign for a zero.
static void plain_from_fixed(bool negative, const char* body, char* out, int size) {
    int integer = static_cast<int>(std::strcspn(body, "."));
    const char* fraction = body[integer] == '.' ? body + integer + 1 : body + integer;
    int fraction_length = without_trailing_zeros(fraction, static_cast<int>(std::strlen(fraction)));
    bool zero = fraction_length == 0 && integer == 1 && body[0] == '0';
    std::snprintf(out, static_cast<std::size_t>(size), "%s%.*s%s%.*s", negative && !zero ? "-" : "",
                  integer, body, fraction_length > 0 ? "." : "", fraction_length, fraction);
}

void plain_number_text(const char* shown, char* out, int size) {
    bool negative = shown[0] == '-';
    const char* body = shown[0] == '+' || shown[0] == '-' ? shown + 1 : shown;
    if (std::strchr(body, 'e') != nullptr)
        plain_from_exponential(negative, body, out, size);
    else
        plain_from_fixed(negative, body, out, size);
}
