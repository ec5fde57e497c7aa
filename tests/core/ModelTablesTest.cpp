// Model names and feature flags, and their lookups by model type from an amplifier.
#include "core/ModelTables.h"

#include <gtest/gtest.h>

using namespace ModelTables;

namespace {

TEST(ModelTables, NamesAndFlags)
{
    EXPECT_EQ(ModelNameTable[12], "XRA4-Kovo");
    EXPECT_EQ(ModelName(0), "XRA4-Elix");
    EXPECT_EQ(ModelName(7), "XRA8-Lusk");
    EXPECT_EQ(ModelName(13), "XRA4-Ivor");
    // Every type below ModelCount is known and named; only type 7 lacks autoswitch, and types 3, 4
    // and 7 are the ones with a noBridgeMode of 0.
    for (int t = 0; t < ModelCount; ++t) {
        const ModelInfo m = Model(t);
        ASSERT_TRUE(m.known);
        ASSERT_FALSE(m.name.empty());
        const int expectAutoswitch = t == 7 ? 0 : 1;
        const int expectNoBridge = (t == 3 || t == 4 || t == 7) ? 0 : 1;
        EXPECT_EQ(m.hasAutoswitch, expectAutoswitch) << t;
        EXPECT_EQ(m.noBridgeMode, expectNoBridge) << t;
    }
}

TEST(ModelTables, UnknownTypesGetTheNeutralEntry)
{
    // Negative types, the first type past the table, the boot loader type and large values all get
    // the neutral entry: unnamed, autoswitch 0, noBridge 1.
    for (int t : {-1, 14, 100, BootLoaderModelType, 65535}) {
        const ModelInfo m = Model(t);
        EXPECT_FALSE(m.known) << t;
        EXPECT_TRUE(m.name.empty()) << t;
        EXPECT_EQ(ModelAutoswitchFlag(t), 0) << t;
        EXPECT_EQ(ModelNoBridgeFlag(t), 1) << t;
        EXPECT_FALSE(IsKnownModel(t));
    }
}

TEST(ModelTables, ListOrderAndChoice)
{
    for (int n = 0; n < ModelCount; ++n)
        EXPECT_EQ(ModelTypeAtListPosition(n), n);
    EXPECT_EQ(ModelTypeAtListPosition(14), -1);
    EXPECT_EQ(ModelTypeAtListPosition(-1), -1);

    // ResetModelChoice overwrites any earlier choice, here 3, with list position 12.
    ModelChoice = 3;
    ResetModelChoice();
    EXPECT_EQ(ModelChoice, 12);
    EXPECT_EQ(ModelName(ModelTypeAtListPosition(ModelChoice)), "XRA4-Kovo");
}

} // namespace
