// The odd parts 5^(8k) of the rescaling: a table up to k = 63 whose entries are built as they
// are first used, larger ones built into slots that the least recently used one gives up.
#include "arith/odd_powers.h"

#include <cstdint>
#include <cstring>

#include "arith/library.h"

static constexpr Limb FIVE_TO_8 = 390625;

static OddPowers& kept() {
    return mp_library.odd_powers;
}

static void prepare(OddPower* p, Limb* limbs, Limb* normalised, int n) {
    p->limbs = limbs;
    p->n = n;
    limbs_prepare_divisor(&p->divisor, normalised, limbs, n);
}

void odd_powers_init() {
    Limb power = 1;
    for (int k = 1; k <= ONE_LIMB_UNITS; k++) {
        power *= TEN_TO_8;
        kept().one_limb[k] = power;
        limbs_prepare_divisor(&kept().one_limb_divisor[k], &kept().one_limb_normalised[k],
                              &kept().one_limb[k], 1);
    }
}

// The table's entry k (1..63), built on its first use. Whether it is built is kept apart from
// the entry, so that an entry's page is first touched by the writes that build it.
static const OddPower* table_entry(int k) {
    OddPowerEntry& e = kept().table[k];
    const std::uint64_t bit = std::uint64_t(1) << k;
    if (kept().table_built & bit) return &e.power;
    int n = 1;
    e.limbs[0] = 1;
    for (int i = 0; i < k; i++) {
        Limb carry = limbs_mul_add_small(e.limbs, n, FIVE_TO_8, 0);
        if (carry) e.limbs[n++] = carry;
    }
    prepare(&e.power, e.limbs, e.normalised, n);
    kept().table_built |= bit;
    return &e.power;
}

// 5^(8k) into v: the table's entry for the remainder of k, then its largest entry as often
// as k holds it. Returns the limbs.
static int build_odd_part(Limb* v, int k) {
    Limb* product = kept().product;
    const OddPower& top = *table_entry(MP_POWER_TABLE_UNITS);
    int rest = k % MP_POWER_TABLE_UNITS, times = k / MP_POWER_TABLE_UNITS;
    const OddPower& first = rest ? *table_entry(rest) : top;
    if (!rest) times--;
    int n = first.n;
    std::memcpy(v, first.limbs, sizeof(Limb) * n);
    for (; times > 0; times--) {
        limbs_multiply(product, v, n, top.limbs, top.n);
        n = limbs_trim(product, n + top.n);
        std::memcpy(v, product, sizeof(Limb) * n);
    }
    return n;
}

static OddPowerSlot* least_recently_used() {
    OddPowerSlot* victim = &kept().built[0];
    for (OddPowerSlot& e : kept().built) {
        if (e.k == 0) return &e;
        if (e.last_use < victim->last_use) victim = &e;
    }
    return victim;
}

const OddPower* odd_power(int k) {
    if (k >= 1 && k <= MP_POWER_TABLE_UNITS) return table_entry(k);
    if (k < 1 || k > ODD_POWER_UNITS_MAX) return nullptr;
    unsigned now = ++kept().use_clock;
    for (OddPowerSlot& e : kept().built) {
        if (e.k == k) {
            e.last_use = now;
            return &e.power;
        }
    }
    OddPowerSlot* e = least_recently_used();
    e->k = k;
    e->last_use = now;
    prepare(&e->power, e->limbs, e->normalised, build_odd_part(e->limbs, k));
    return &e->power;
}
