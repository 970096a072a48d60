// Transfers between time accounts without the window: the two postings of a transfer, the
// balances they leave, the checks in their order, the question when the source account does
// not cover the hours, and a failing posting that leaves nothing behind.

#include "absences/kontoumbuchung.h"
#include "tests/absences/absencefixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
// These are the KNTO_NR values, which a posting carries in KTD_NR. The ids 301 to 303 are only row
// keys and never appear in a posting.
constexpr int kGleitzeit = 1;
constexpr int kUeberstunden = 2;
constexpr int kFreizeit = 3;

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class Transfers : public ::testing::Test
{
protected:
    // The order counts: accounts and postings are written first, the lookup lists are loaded after
    // them, and the messages are cleared last so that a test sees its own messages only.
    void SetUp() override
    {
        fixture.fill();
        addAccount(301, kGleitzeit, "Gleitzeit");
        addAccount(302, kUeberstunden, "Überstunden");
        addAccount(303, kFreizeit, "Freizeitausgleich");
        post(kAdler, d(1, 3), kUeberstunden, 600);
        post(kAdler, d(20, 3), kUeberstunden, 300);  // after the booking day of the tests
        // Exactly two hours, which the test of the covered transfer uses up to the last minute.
        post(kBerg, d(1, 3), kGleitzeit, 120);
        // The account names in the remarks and messages need the lists loaded after the accounts
        // were inserted.
        t.data->LoadLookupLists();
        t.msgs.clear();
    }

    void addAccount(int id, int number, const char* name)
    {
        t.insert(QStringLiteral("ZEITKONTEN"), {QStringLiteral("KNTO_ID"), id, QStringLiteral("KNTO_NR"), number,
                                                QStringLiteral("KNTO_NAME"), QString::fromUtf8(name)});
    }

    // Writes a posting directly and leaves KTB_BEM null. transfers() filters on that column, so
    // the opening postings never appear among the results of a transfer.
    void post(int employee, const QDate& day, int account, int minutes)
    {
        t.insert(QStringLiteral("KONTENDAT"), {QStringLiteral("KTD_ID"), m_nextKey++, QStringLiteral("KTD_MANR"), employee,
                                               QStringLiteral("KTD_DATE"), day, QStringLiteral("KTD_NR"), account,
                                               QStringLiteral("KTD_DAUER"), minutes});
    }

    // "date account minutes remark" of the employee's postings made by transfers.
    QStringList transfers(int employee)
    {
        // Ordering by KTD_ID shows the postings in the order of their keys. The four texts go into
        // one arg() call, so a percent sign in a remark would not be taken for a placeholder.
        QStringList found;
        for (const QVariantList& row :
             t.rows(QStringLiteral("SELECT KTD_DATE, KTD_NR, KTD_DAUER, KTB_BEM FROM KONTENDAT WHERE KTD_MANR = ? "
                                   "AND KTB_BEM IS NOT NULL ORDER BY KTD_ID"),
                    {employee}))
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(row[0].toDate().toString(QStringLiteral("dd.MM.")), row[1].toString(), row[2].toString(),
                              row[3].toString());
        return found;
    }

    TestData t;
    AbsenceData fixture{t};
    TKontoUmbuchung accounts{*t.data};
    // Keys for the postings inserted by the tests count up from here, so each call of post() gets
    // its own.
    int m_nextKey = 7000;
};

TEST_F(Transfers, ATransferPostsTheHoursOffTheOneAccountAndOntoTheOther)
{
    // A balance includes postings up to and on the given day: the 600 of 1 March count on 5 March,
    // the 300 of 20 March do not.
    EXPECT_EQ(accounts.Balance(kAdler, kUeberstunden, d(5, 3)), 600);
    // The hours are passed as typed, with a decimal comma: "1,5" is 90 minutes.
    EXPECT_TRUE(accounts.Transfer({kAdler, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("1,5")}));
    // The source posting comes first and is negative. Each remark names the other account, so
    // either row alone tells where the time went or came from.
    EXPECT_EQ(transfers(kAdler), (texts({"05.03. 2 -90 Umbuchung auf Freizeitausgleich",
                                              "05.03. 3 90 Umbuchung von Überstunden"})));
    EXPECT_EQ(accounts.Balance(kAdler, kUeberstunden, d(5, 3)), 510);
    EXPECT_EQ(accounts.Balance(kAdler, kFreizeit, d(5, 3)), 90);
    // The day before the booking is untouched, so the posting carries the chosen day and does not
    // act backwards.
    EXPECT_EQ(accounts.Balance(kAdler, kFreizeit, d(4, 3)), 0);
    // By the end of the month the later posting counts too: 600 - 90 + 300 = 810.
    EXPECT_EQ(accounts.Balance(kAdler, kUeberstunden, d(31, 3)), 810);
    EXPECT_EQ(t.msgs.texts(),
              (QStringList{QStringLiteral("1:30 Stunden wurden von \"Überstunden\" auf \"Freizeitausgleich\" umgebucht.")}));
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Information);
    EXPECT_TRUE(transfers(kBerg).isEmpty());
}

// One refused transfer and the single warning it must raise. The name appears in the failure
// output through SCOPED_TRACE. The transfer lists employee, day, source account, target account
// and hours as typed.
struct RefusalCase
{
    const char* name;
    TUmbuchung transfer;
    const char16_t* message;
};

// The third case lacks both accounts and hours and still gets the message about the accounts,
// which fixes that check before the one on hours. The other cases have one fault each and so do
// not fix an order among themselves.
TEST_F(Transfers, AnIncompleteTransferIsRefusedWithTheFirstMissingPiece)
{
    const RefusalCase cases[] = {
        {"no source account", {kAdler, d(5, 3), 0, kFreizeit, QStringLiteral("1")}, kMsgChooseAccounts},
        {"no target account", {kAdler, d(5, 3), kUeberstunden, 0, QStringLiteral("1")}, kMsgChooseAccounts},
        {"neither account nor hours", {kAdler, d(5, 3), 0, 0, QStringLiteral("0")}, kMsgChooseAccounts},
        {"zero hours", {kAdler, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("0,00")}, kMsgZeroTime},
        {"no hours", {kAdler, d(5, 3), kUeberstunden, kFreizeit, QString()}, kMsgZeroTime},
        {"negative hours", {kAdler, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("-2")}, kMsgZeroTime},
        {"no employee", {0, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("1")}, kMsgChooseEmployee},
        {"no day", {kAdler, QDate(), kUeberstunden, kFreizeit, QStringLiteral("1")}, kMsgChooseDay},
        {"the same account", {kAdler, d(5, 3), kUeberstunden, kUeberstunden, QStringLiteral("1")}, kMsgSameAccount},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in every round, because the comparison below expects exactly one message.
        t.msgs.clear();
        EXPECT_FALSE(accounts.Transfer(c.transfer));
        EXPECT_EQ(t.msgs.texts(), (QStringList{QString::fromUtf16(c.message)}));
        // value(0) returns a default entry if there was no message, so a missing warning fails the
        // test instead of indexing past the end.
        EXPECT_EQ(t.msgs.entries().value(0).kind, MsgKind::Warning);
    }
    // One look after all the cases is enough: a posting left by any of them would still be there.
    EXPECT_TRUE(transfers(kAdler).isEmpty());
}

TEST_F(Transfers, ASourceAccountThatDoesNotCoverTheHoursIsAskedAbout)
{
    // 600 minutes stand on the account on 5 March; the 300 of 20 March come later.
    t.msgs.answer(MsgButton::No);
    // Twelve hours are 720 minutes against 600 on the account. The question quotes both as 10:00
    // and 12:00, and after No the transfer returns false without posting.
    EXPECT_FALSE(accounts.Transfer({kAdler, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("12")}));
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Das Zeitkonto \"Überstunden\" weist am 05.03.2024 nur 10:00 "
                                                          "Stunden aus;\r\numgebucht werden sollen 12:00 Stunden.\r\n"
                                                          "Soll trotzdem umgebucht werden ?")}));
    EXPECT_TRUE(transfers(kAdler).isEmpty());

    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(accounts.Transfer({kAdler, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("12")}));
    // After Yes the account may go below zero: 600 - 720 = -120.
    EXPECT_EQ(accounts.Balance(kAdler, kUeberstunden, d(5, 3)), -120);

    // The whole balance needs no question.
    t.msgs.clear();
    EXPECT_TRUE(accounts.Transfer({kBerg, d(5, 3), kGleitzeit, kFreizeit, QStringLiteral("2")}));
    // A question would have been recorded as a further entry. Two hours against a balance of 120
    // minutes is equal and counts as covered, so only the closing information remains.
    EXPECT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Information);
}

TEST_F(Transfers, WhenThePostingOntoTheTargetFailsTheSourceKeepsItsTime)
{
    // The exception has to exist before the trigger that names it can be created.
    t.exec(QStringLiteral("CREATE EXCEPTION E_KEINE_GUTSCHRIFT 'Gutschrift abgelehnt'"));
    // Only a positive posting with a remark is refused. The negative one onto the source account
    // passes, so the failure falls between the two halves of the transfer.
    t.exec(QStringLiteral("CREATE TRIGGER KONTENDAT_TEST FOR KONTENDAT BEFORE INSERT AS BEGIN "
                          "IF (NEW.KTD_DAUER > 0 AND NEW.KTB_BEM IS NOT NULL) THEN EXCEPTION E_KEINE_GUTSCHRIFT; END"));
    EXPECT_FALSE(accounts.Transfer({kAdler, d(5, 3), kUeberstunden, kFreizeit, QStringLiteral("1")}));
    // The posting of -60 had already been accepted, so an empty list means that it was taken back
    // together with the failed one.
    EXPECT_TRUE(transfers(kAdler).isEmpty());
    EXPECT_EQ(accounts.Balance(kAdler, kUeberstunden, d(5, 3)), 600);
    // An assertion and not an expectation, because the next line indexes the first error.
    ASSERT_FALSE(t.msgs.errors().isEmpty());
    // Only the beginning is compared; what follows it is not fixed by this test.
    EXPECT_TRUE(t.msgs.errors()[0].startsWith(QStringLiteral("Fehler bei SQL Befehl"))) << joined(t.msgs.errors());
}

} // namespace
