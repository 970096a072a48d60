// The base values: the data module's settings, the settings file and the value list entries
// LohnartErzwingen (1 when it is missing) and FeiertagLohnart (none when missing), written and
// read back.

#include "database/ibvaluelist.h"
#include "database/setup.h"
#include "masterdata/basiswerte.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(BaseValues, AMissingValueListEntryMeansTheWageTypeIsEnforced)
{
    TestData t;
    EXPECT_TRUE(ReadBasisWerte(*t.data).lohnartErzwingen);
    EXPECT_EQ(ReadBasisWerte(*t.data).feiertagLohnart, 0);
}

TEST(BaseValues, WrittenValuesReachTheDataModuleTheSettingsFileAndTheValueList)
{
    TestData t;
    const TBasisWerte values{7.5, 12.25, 30, u"Müller & Söhne"_s, true, false, 40};
    ASSERT_TRUE(WriteBasisWerte(*t.data, values));
    EXPECT_EQ(ReadBasisWerte(*t.data), values);
    EXPECT_DOUBLE_EQ(t.data->BaseSettings.MinAbwesend, 7.5);
    TSetup file(t.data->Setup().fileName());
    EXPECT_DOUBLE_EQ(file.MaxSchicht(), 12.25);
    EXPECT_DOUBLE_EQ(file.Pauschalab(), 30);
    EXPECT_EQ(file.Anwender(), u"Müller & Söhne"_s);
    EXPECT_TRUE(file.Zuschlag());
    TIBValueList list(t.data->IBDB);
    EXPECT_FALSE(list.ReadBool(u"Zeitscheibe"_s, u"LohnartErzwingen"_s, true));
}

// The exports read the holidays' wage type in their own transaction; choosing none again
// stores none, and a value that is no key counts as none.
TEST(BaseValues, TheHolidaysWageTypeReachesTheExportsAndNoneIsNone)
{
    TestData t;
    TBasisWerte values = ReadBasisWerte(*t.data);
    int wageType = -1;
    ASSERT_TRUE(ReadFeiertagLohnart(t.data->Sql, wageType));
    EXPECT_EQ(wageType, 0);
    for (const int chosen : {40, 0}) {
        values.feiertagLohnart = chosen;
        ASSERT_TRUE(WriteBasisWerte(*t.data, values));
        ASSERT_TRUE(ReadFeiertagLohnart(t.data->Sql, wageType));
        EXPECT_EQ(wageType, chosen);
        EXPECT_EQ(ReadBasisWerte(*t.data).feiertagLohnart, chosen);
    }
    {
        TIBValueList list(t.data->IBDB);
        list.WriteString(u"Lohnexport"_s, u"FeiertagLohnart"_s, u"vierzig"_s);
    }
    ASSERT_TRUE(ReadFeiertagLohnart(t.data->Sql, wageType));
    EXPECT_EQ(wageType, 0);
}

} // namespace
