// Our own limb kernels, for a build without GMP.
#include "arith/limbs.h"

#include <cassert>
#include <cstring>

#include "arith/library.h"

// r += b * a over n limbs; returns the limb carried out. The carry chain is kept in
// registers by hand where we can: compilers spill the high half of a 128-bit product.
static inline Limb addmul(Limb* r, const Limb* b, int n, Limb a) {
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
#if defined(__x86_64__)
        Limb low = a, high;
        __asm__("mulq %[bi]\n\t"
                "addq %[c], %[low]\n\t"
                "adcq $0, %[high]\n\t"
                "addq %[low], %[ri]\n\t"
                "adcq $0, %[high]"
                : [low] "+&a"(low), [high] "=&d"(high), [ri] "+m"(r[i])
                : [bi] "rm"(b[i]), [c] "r"(carry)
                : "cc");
        carry = high;
#else
        Wide p = Wide(a) * b[i] + r[i] + carry;
        r[i] = Limb(p);
        carry = Limb(p >> 64);
#endif
    }
    return carry;
}

void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb) {
    std::memset(r, 0, sizeof(Limb) * (na + nb));
    for (int i = 0; i < na; i++) {
        Limb ai = a[i];
        if (ai == 0) continue;
        r[i + nb] = addmul(r + i, b, nb, ai);
    }
}

Limb limbs_mul_add_small(Limb* a, int n, Limb v, Limb carry) {
    for (int i = 0; i < n; i++) {
        Wide t = Wide(a[i]) * v + carry;
        a[i] = Limb(t);
        carry = Limb(t >> 64);
    }
    return carry;
}

// a -= b * q over n limbs; returns what is to be taken from the limb above. One carry holds
// both the product's high part and the borrow.
Limb limbs_submul_1(Limb* a, const Limb* b, int n, Limb q) {
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
#if defined(__x86_64__)
        Limb low = q, high;
        __asm__("mulq %[bi]\n\t"
                "addq %[c], %[low]\n\t"
                "adcq $0, %[high]\n\t"
                "subq %[low], %[ai]\n\t"
                "adcq $0, %[high]"
                : [low] "+&a"(low), [high] "=&d"(high), [ai] "+m"(a[i])
                : [bi] "rm"(b[i]), [c] "r"(carry)
                : "cc");
        carry = high;
#else
        Wide p = Wide(q) * b[i] + carry;
        Limb low = Limb(p), t = a[i];
        carry = Limb(p >> 64) + (t < low);
        a[i] = t - low;
#endif
    }
    return carry;
}

// a += b over n limbs; returns the carry out.
Limb limbs_add_n(Limb* a, const Limb* b, int n) {
    Limb c = 0;
    for (int i = 0; i < n; i++) {
        Wide sum = Wide(a[i]) + b[i] + c;
        a[i] = Limb(sum);
        c = Limb(sum >> 64);
    }
    return c;
}

void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb) {
    assert(nb >= 1 && na >= nb && b[nb - 1] != 0);
    LimbDivisor d;
    limbs_prepare_divisor(&d, mp_library.scratch.divisor, b, nb);
    limbs_divide_prepared(q, r, a, na, &d);
}
