// The window "Umbuchungen Zeitkonto" as a clerk uses it: the employee named in the info line,
// the accounts offered, their balances on the booking day, the warning for zero hours and a
// transfer that changes both balances.

#include "absences/ui/frmkontoumbuch.h"
#include "database/userdata.h"
#include "tests/absences/absencefixture.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Checks the transfer window from its widgets down to the balances, starting from two accounts and
// one entry of 600 minutes for Adler. The tests select an employee in the picker; two of them go
// on to choose accounts 2 and 3 and try a transfer, by button or by calling Transfer() directly.
// The balance labels show a transfer that worked, and the number of KONTENDAT rows shows that a
// refused one wrote nothing.
constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

class TransferWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        fixture.fill();
        t.insert(QStringLiteral("ZEITKONTEN"), {QStringLiteral("KNTO_ID"), 301, QStringLiteral("KNTO_NR"), 2,
                                                QStringLiteral("KNTO_NAME"), QStringLiteral("Überstunden")});
        t.insert(QStringLiteral("ZEITKONTEN"), {QStringLiteral("KNTO_ID"), 302, QStringLiteral("KNTO_NR"), 3,
                                                QStringLiteral("KNTO_NAME"), QStringLiteral("Freizeitausgleich")});
        // These 600 minutes on account 2 are the 10:00 the transfer test starts from; account 3
        // gets no entry and starts at 0:00.
        t.insert(QStringLiteral("KONTENDAT"), {QStringLiteral("KTD_ID"), 7000, QStringLiteral("KTD_MANR"), kAdler,
                                               QStringLiteral("KTD_DATE"), d(1, 3), QStringLiteral("KTD_NR"), 2,
                                               QStringLiteral("KTD_DAUER"), 600});
        // Loaded after the inserts, so that the window can offer the two new accounts.
        t.data->LoadLookupLists();
        t.msgs.clear();
        user.SetAdmin(true);
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TFrmKontoUmbuch& open()
    {
        window = std::make_unique<TFrmKontoUmbuch>(*t.data, user);
        window->show();
        return *window;
    }

    // Selects by the account number, 2 or 3, and not by the KNTO_ID 301 or 302.
    static void choose(QComboBox* box, int account) { box->setCurrentIndex(box->findData(account)); }

    QTemporaryDir m_config;
    TestData t;
    AbsenceData fixture{t};
    TUserData user;
    std::unique_ptr<TFrmKontoUmbuch> window;
};

TEST_F(TransferWindow, NamesTheEmployeeAndOffersTheAccountsByName)
{
    TFrmKontoUmbuch& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    EXPECT_EQ(w.infoLine()->text(), QStringLiteral("Zeitkonten für Berg, Bernd"));
    QStringList offered;
    for (int i = 0; i < w.fromBox()->count(); ++i)
        offered << w.fromBox()->itemText(i);
    // An empty entry comes first, then the accounts by name: Freizeitausgleich is number 3 and
    // still precedes Überstunden, number 2. Two accounts therefore make three entries.
    EXPECT_EQ(offered, texts({"", "Freizeitausgleich", "Überstunden"}));
    EXPECT_EQ(w.toBox()->count(), 3);
    EXPECT_EQ(w.dayField()->date(), QDate::currentDate());
    EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + w.behaviour().helpTopic()));
}

TEST_F(TransferWindow, UmbuchenWarnsAboutZeroHoursAndOtherwiseMovesTheTime)
{
    TFrmKontoUmbuch& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    // The day lies after the entry of 01.03., so its 600 minutes count in the balance.
    w.dayField()->setDate(d(5, 3));
    choose(w.fromBox(), 2);
    choose(w.toBox(), 3);
    EXPECT_EQ(w.fromBalance()->text(), QStringLiteral("Stand: 10:00"));
    EXPECT_EQ(w.toBalance()->text(), QStringLiteral("Stand: 0:00"));
    w.hoursField()->setText(QStringLiteral("0,00"));
    QTest::mouseClick(w.transferButton(), Qt::LeftButton);
    EXPECT_EQ(t.msgs.texts(), QStringList{QString::fromUtf16(kMsgZeroTime)});

    // The refused attempt leaves employee, day and accounts as they were, so only the hours are
    // typed again.
    t.msgs.clear();
    w.hoursField()->setText(QStringLiteral("2,5"));
    QTest::mouseClick(w.transferButton(), Qt::LeftButton);
    // 2,5 hours are 150 minutes: 600 - 150 = 450 gives 7:30, and 0 + 150 gives 2:30.
    EXPECT_EQ(w.fromBalance()->text(), QStringLiteral("Stand: 7:30"));
    EXPECT_EQ(w.toBalance()->text(), QStringLiteral("Stand: 2:30"));
    EXPECT_TRUE(w.hoursField()->text().isEmpty());
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Information);
}

TEST_F(TransferWindow, UmbuchenNeedsTheInsertRightOfTheTransfers)
{
    user.Assign(1, QStringLiteral("Clerk"), QString(), false);
    user.SetRights(10, kRightRead);
    TFrmKontoUmbuch& w = open();
    EXPECT_FALSE(w.transferButton()->isEnabled());
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    choose(w.fromBox(), 2);
    choose(w.toBox(), 3);
    w.hoursField()->setText(QStringLiteral("1"));
    // Called directly because a disabled button ignores clicks; the method has to refuse on its
    // own when the right is missing.
    EXPECT_FALSE(w.Transfer());
    // The one row is the entry from SetUp.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COUNT(*) FROM KONTENDAT")).value(0).value(0).toInt(), 1);
    // The old window goes before the rights change, so the next one is built with the insert
    // right.
    window.reset();
    user.SetRights(10, kRightRead | kRightInsert);
    EXPECT_TRUE(open().transferButton()->isEnabled());
}

} // namespace
