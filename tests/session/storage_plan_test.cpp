// The calculator's storage plan: the areas in their order and sizes, the addresses as the
// memory-address listing shows them, and the library given Ctrl-C.
#include <gtest/gtest.h>

#include <csignal>

#include "funcs/funcs.h"
#include "platform/terminal.h"
#include "session/storage_plan.h"

TEST(StoragePlan, LaysTheAreasOutInOrder) {
    static Word block[32768];
    // A precision of 9 is refused with a null result.
    EXPECT_EQ(mp_setup(block, 9), nullptr);
    Word* next = mp_setup(block, 100);
    EXPECT_EQ(funcs_areas.pai, block);
    EXPECT_EQ(funcs_areas.tan16, block + 300);
    EXPECT_EQ(library_areas.work_area, block + 400);
    EXPECT_EQ(library_areas.power_cache, nullptr);
    EXPECT_EQ(funcs_areas.cwrk, block + 400 + WORK_AREA_WORDS);
    EXPECT_EQ(funcs_areas.cwrk6, funcs_areas.cwrk + 1000);
    EXPECT_EQ(next, funcs_areas.cwrk6 + 200);
    // Segment times 16 plus offset is the distance from the block's start in bytes; a Word takes
    // two, hence the doubled word count.
    EXPECT_EQ(mp_address_segment(funcs_areas.cwrk) * 16 + mp_address_offset(funcs_areas.cwrk),
              unsigned(2 * (400 + WORK_AREA_WORDS)));
    Word* big = mp_setup(block, 256);
    EXPECT_NE(library_areas.power_cache, nullptr);
    // The extra 256 words, compared with the plan for 100, go with the power cache, which is
    // absent there.
    EXPECT_EQ(big, block + 4 * 256 + WORK_AREA_WORDS + 256 + 12 * 256);
    // The areas are global, so the smaller plan is set again.
    mp_setup(block, 100);
}

TEST(StoragePlan, AddressesOutsideTheBlockShowAsZero) {
    static Word block[32768];
    mp_setup(block, 100);
    static Word elsewhere[4];
    EXPECT_EQ(mp_address_segment(elsewhere), 0u);
    EXPECT_EQ(mp_address_offset(elsewhere), 0u);
    EXPECT_EQ(mp_address_segment(block + 32768), 0u); // one past the 64 KB
    EXPECT_EQ(mp_address_segment(block + 8) * 16 + mp_address_offset(block + 8), 16u);
}

TEST(StoragePlan, CtrlCReachesTheLibrary) {
    static Word block[32768];
    mp_setup(block, 100);
    // Installs the Ctrl-C handling first; by default the raised signal would end the test program.
    terminal_init();
    Word x[10] = {0x0001, 7}, y[2] = {0x0001, 3};
    raise(SIGINT);
    EXPECT_THROW(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MpInterrupted);
    EXPECT_TRUE(interrupt_pending()); // left for the command loop to see
    interrupt_clear();
    EXPECT_EQ(mp_mul(x, y, EXP_NATURAL, ROUND_DOWN, 0), MP_OK);
    // 7 times 3: the interrupted call had left x at 7, so repeating it gives the right product.
    EXPECT_EQ(x[1], 21);
}
