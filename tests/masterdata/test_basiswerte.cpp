// The base values: the data module's settings, the settings file and the value list entry
// LohnartErzwingen (1 when it is missing), written and read back.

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
}

TEST(BaseValues, WrittenValuesReachTheDataModuleTheSettingsFileAndTheValueList)
{
    TestData t;
    const TBasisWerte values{7.5, 12.25, 30, u"Müller & Söhne"_s, true, false};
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

} // namespace
