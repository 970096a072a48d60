// Creating an employee: the dialog's checks in their order with their texts, and the
// creation itself, which writes the employee, his address, vacation row and badge as one
// transaction or nothing at all.

#include "masterdata/neuermitarbeiter.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

// Differs from the entry date that typed() sets, 1 April 2026, so the creation test can tell which
// of the two dates a column received.
const QDate kToday(2026, 3, 16);

std::string joined(const QStringList& texts) { return texts.join(u" | "_s).toStdString(); }

// Four existing employees to collide with: a plain name, one with umlauts, one with a quote, and
// one who has left. Their numbers 1001 to 1004 are taken, which leaves 7 and 1010 free for the
// tests.
class NewEmployee : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Generated keys start above 5000 and cannot meet the fixed ids 11 to 14; a test can also
        // recognise a generated key by its size.
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s);
        addEmployee(11, 1001, u"Weber"_s, u"Anna"_s, false);
        addEmployee(12, 1002, u"Müller"_s, u"Jürgen"_s, false);
        addEmployee(13, 1003, u"O'Brien"_s, u"Sean"_s, false);
        addEmployee(14, 1004, u"Alt"_s, u"Otto"_s, true);
    }

    void addEmployee(int id, int number, const QString& name, const QString& firstName, bool left)
    {
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, number, u"MA_NAME"_s, name, u"MA_VNAME"_s, firstName,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, left ? 1 : 0});
    }

    TNeuerMitarbeiter typed(const QString& name, const QString& firstName, const QString& number)
    {
        // Name and number stay the raw text of the input fields, blanks included, because trimming
        // and parsing belong to what is tested.
        TNeuerMitarbeiter e(*t.data);
        e.name = name;
        e.firstName = firstName;
        e.number = number;
        e.entryDate = QDate(2026, 4, 1);
        return e;
    }

    int count(const QString& table, const QString& condition = QString())
    {
        // An empty condition counts the whole table. The condition goes into the statement as it
        // is, so it has to be complete SQL.
        return t.rows(u"SELECT COUNT(*) FROM "_s + table + (condition.isEmpty() ? QString() : u" WHERE "_s + condition))[0][0]
            .toInt();
    }

    TestData t;
};

// The checks

struct CheckCase
{
    const char* name;
    const char* surname;
    const char* firstName;
    const char* number;
    // Replies to the questions the check will ask, in order; empty where no question is expected.
    QList<MsgButton> answers;
    // What Check() returns: the field to be corrected, or None when the input passes.
    TNeuerMitarbeiter::Field field;
    // Compared only when a message is expected; the passing cases carry a filler here.
    MsgKind kind;
    const char* message;  // the only message; "" when none
};

// Messages quote the input as typed, while the comparison ignores outer blanks and case: " 1001"
// meets 1001 and "anna " meets Anna. The number 3000000000 is a whole number but above the INTEGER
// limit of 2147483647. An employee who left frees his number (1004 passes) but not his name
// (alt,OTTO is refused).
const CheckCase kCheckCases[] = {
    {"blank name", "  ", "Max", "7", {}, TNeuerMitarbeiter::Field::Name, MsgKind::Error,
     "Der Name des Mitarbeiters muss angegeben werden."},
    {"no first name, Nein", "Krause ", " ", "7", {MsgButton::No}, TNeuerMitarbeiter::Field::FirstName,
     MsgKind::Confirmation, "Soll der Mitarbeiter \"Krause \" jetzt ohne Vornamen\rabgespeichert werden."},
    {"no number", "Krause", "Max", " ", {}, TNeuerMitarbeiter::Field::Number, MsgKind::Error,
     "Die Personalnummer des Mitarbeiters muss\rangegeben werden."},
    {"number no integer", "Krause", "Max", "12a", {}, TNeuerMitarbeiter::Field::Number, MsgKind::Error,
     "Die Personalnummer \"12a\" ist keine gültige Zahl.\rBitte geben Sie eine ganze Zahl von 1 bis 2147483647 ein."},
    {"number beyond INTEGER", "Krause", "Max", "3000000000", {}, TNeuerMitarbeiter::Field::Number, MsgKind::Error,
     "Die Personalnummer \"3000000000\" ist keine gültige Zahl.\rBitte geben Sie eine ganze Zahl von 1 bis 2147483647 ein."},
    {"number of an active employee", "Krause", "Max", " 1001", {}, TNeuerMitarbeiter::Field::Number, MsgKind::Error,
     "Das Anlegen des Mitarbeiters ist nicht möglich.\rDie Personalnummer \" 1001\" wurde bereits vergeben.\r(Weber,Anna)"},
    {"same names in other case", "WEBER", "anna ", "7", {}, TNeuerMitarbeiter::Field::Name, MsgKind::Warning,
     "Ein Mitarbeiter mit dem Namen \"WEBER,anna \"\rist bereits vorhanden.\rBitte prüfen Sie die Daten oder versehen "
     "Sie den Namen mit\reiner Zählnummer."},
    {"same names, umlauts in other case", "MÜLLER", "jürgen", "7", {}, TNeuerMitarbeiter::Field::Name, MsgKind::Warning,
     "Ein Mitarbeiter mit dem Namen \"MÜLLER,jürgen\"\rist bereits vorhanden.\rBitte prüfen Sie die Daten oder "
     "versehen Sie den Namen mit\reiner Zählnummer."},
    {"same names with a quote", "o'brien", "SEAN", "7", {}, TNeuerMitarbeiter::Field::Name, MsgKind::Warning,
     "Ein Mitarbeiter mit dem Namen \"o'brien,SEAN\"\rist bereits vorhanden.\rBitte prüfen Sie die Daten oder "
     "versehen Sie den Namen mit\reiner Zählnummer."},
    {"same names of an employee who left", "alt", "OTTO", "7", {}, TNeuerMitarbeiter::Field::Name, MsgKind::Warning,
     "Ein Mitarbeiter mit dem Namen \"alt,OTTO\"\rist bereits vorhanden.\rBitte prüfen Sie die Daten oder versehen "
     "Sie den Namen mit\reiner Zählnummer."},
    {"names exchanged", "Anna", "Weber", "7", {}, TNeuerMitarbeiter::Field::None, MsgKind::Error, ""},
    {"number of an employee who left", "Krause", "Max", "1004", {}, TNeuerMitarbeiter::Field::None, MsgKind::Error, ""},
    {"Mueller is not Müller", "Mueller", "Jürgen", "7", {}, TNeuerMitarbeiter::Field::None, MsgKind::Error, ""},
};

TEST_F(NewEmployee, ChecksRunInTheirOrderAndNameTheField)
{
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        // All cases run on the same fixture, so the messages of the previous case must go before
        // the next one is counted.
        t.msgs.clear();
        // The replies are queued before Check() runs, because the question is asked and answered
        // inside that call.
        for (MsgButton answer : c.answers)
            t.msgs.answer(answer);
        // The table holds UTF-8 literals; fromUtf8 keeps the umlauts that the name comparison
        // depends on.
        TNeuerMitarbeiter e = typed(QString::fromUtf8(c.surname), QString::fromUtf8(c.firstName), QString::fromUtf8(c.number));
        EXPECT_EQ(e.Check(), c.field);
        if (*c.message) {
            // ASSERT rather than EXPECT, since the next lines read entry 0 and need it to exist.
            ASSERT_EQ(t.msgs.entries().size(), 1) << joined(t.msgs.texts());
            EXPECT_EQ(t.msgs.entries()[0].kind, c.kind);
            EXPECT_EQ(t.msgs.entries()[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
        }
    }
}

TEST_F(NewEmployee, AnEmptyFirstNamePassesAfterJa)
{
    t.msgs.answer(MsgButton::Yes);
    TNeuerMitarbeiter e = typed(u"Krause"_s, QString(), u"7"_s);
    EXPECT_EQ(e.Check(), TNeuerMitarbeiter::Field::None);
    // The single message is the question about the missing first name; the Yes lets the check go
    // on to its end.
    EXPECT_EQ(t.msgs.entries().size(), 1);

    // A second employee without first name and with the same surname is the same name.
    ASSERT_NE(e.Create(kToday), 0) << joined(t.msgs.texts());
    // The second check asks about the first name as well, so it needs a Yes of its own. It uses
    // number 8 because 7 now belongs to the employee just created, and a taken number would end
    // the check at another field.
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    EXPECT_EQ(typed(u"KRAUSE"_s, QString(), u"8"_s).Check(), TNeuerMitarbeiter::Field::Name) << joined(t.msgs.texts());
}

// The creation

TEST_F(NewEmployee, CreatesTheEmployeeWithAddressVacationRowAndBadge)
{
    // The blanks around all three inputs must be gone in the stored row; the number arrives as the
    // integer 1010.
    TNeuerMitarbeiter e = typed(u" Krause "_s, u" Jonas "_s, u" 1010 "_s);
    const int id = e.Create(kToday);
    // A result of 0 means failure. A key above 5000 shows that it came from the generator set in
    // SetUp.
    ASSERT_GT(id, 5000) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());

    // MA_SEX and MA_AUSTDAT are not set by the test: a new employee gets "M" and no leaving date.
    EXPECT_EQ(t.rows(u"SELECT MA_NAME, MA_VNAME, MA_NR, MA_EINTDAT, MA_AUSGESCHIE, MA_SEX, MA_AUSTDAT FROM MITARBEITER "
                     "WHERE MA_ID = ?"_s, {id}),
              (QList<QVariantList>{{u"Krause"_s, u"Jonas"_s, 1010, QDate(2026, 4, 1), 0, u"M"_s, QVariant()}}));
    // The address starts with an empty first name line but a NULL second one; an invalid QVariant
    // stands for NULL in these comparisons.
    EXPECT_EQ(t.rows(u"SELECT ADR_NAME1, ADR_NAME2 FROM ADRESSEN WHERE ADR_MANR = ?"_s, {id}),
              (QList<QVariantList>{{u""_s, QVariant()}}));
    // 2026 is the year of both the entry date and kToday. The day counts are stored as zeros and
    // not left NULL.
    EXPECT_EQ(t.rows(u"SELECT URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG, URLB_REST FROM URLAUB WHERE MA_ID = ?"_s,
                     {id}),
              (QList<QVariantList>{{2026, 0.0, 0, 0.0, 0.0}}));
    // The badge is valid from the day of creation, 16 March, and not from the entry date, 1 April.
    // It has no end, and its number is still empty.
    EXPECT_EQ(t.rows(u"SELECT AW_NR, AW_BEGIN, AW_ENDE, AW_TERM1, AW_TERM2, AW_TERM3, AW_TERM4 FROM AUSWEIS "
                     "WHERE AW_MAID = ?"_s, {id}),
              (QList<QVariantList>{{u""_s, kToday, QVariant(), u"1"_s, u"1"_s, u"1"_s, u"1"_s}}));
    // Four distinct keys of the one generator.
    const auto keys = t.rows(u"SELECT a.ADR_ID, u.UR_ID, w.AW_ID FROM ADRESSEN a, URLAUB u, AUSWEIS w "
                             "WHERE a.ADR_MANR = ? AND u.MA_ID = ? AND w.AW_MAID = ?"_s, {id, id, id});
    // The query joins the three tables without a link between them, so it returns 1 x 1 x 1 = 1
    // row only if each table has exactly one row for the employee. Two badges, for example, would
    // give 2.
    ASSERT_EQ(keys.size(), 1);
    // A set drops duplicates, so any key shared between two of the four rows would bring the size
    // below 4.
    const QSet<int> distinct{id, keys[0][0].toInt(), keys[0][1].toInt(), keys[0][2].toInt()};
    EXPECT_EQ(distinct.size(), 4);
}

// A trigger that refuses every insert into the table, as a full disk or a lock would.
void refuseInserts(TestData& t, const QString& table)
{
    // The names of the exception and the trigger are fixed, so this can run only once per
    // database. The exception comes first because the trigger refers to it.
    t.exec(u"CREATE EXCEPTION TEST_REFUSED 'refused for the test'"_s);
    t.exec(u"CREATE TRIGGER TEST_REFUSE_INSERT FOR "_s + table + u" BEFORE INSERT AS BEGIN EXCEPTION TEST_REFUSED; END"_s);
    // Clears statements cached before the trigger existed, so that the insert under test meets the
    // changed schema.
    t.data->Sql.ClearStatementCache();
}

TEST_F(NewEmployee, AFailingInsertLeavesNothingBehind)
{
    // Lets the creation fail at each of its four inserts in turn, so that the rollback is tested
    // with nothing, some or nearly all of the rows already written.
    for (const char* table : {"MITARBEITER", "ADRESSEN", "URLAUB", "AUSWEIS"}) {
        SCOPED_TRACE(table);
        // A database of its own for each pass, because refuseInserts() can set up its trigger only
        // once. It has no employees from SetUp, so the counts below can be compared with 0.
        TestData fresh;
        refuseInserts(fresh, QString::fromLatin1(table));
        // Work pending in the shared transaction before is no part of the creation.
        fresh.data->Sql.IBInsert(u"TARIF"_s, {u"TARIF_ID"_s, 3, u"TARIF_KURZ"_s, u"T3"_s});
        // Filled by hand because typed() binds the employee to the fixture's database and not to
        // this one.
        TNeuerMitarbeiter e(*fresh.data);
        e.name = u"Krause"_s;
        e.firstName = u"Jonas"_s;
        e.number = u"1010"_s;
        e.entryDate = kToday;

        EXPECT_EQ(e.Create(kToday), 0);
        for (const char* t2 : {"MITARBEITER", "ADRESSEN", "URLAUB", "AUSWEIS"})
            EXPECT_EQ(fresh.rows(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(t2))[0][0].toInt(), 0) << t2;
        // The row written before Create() must survive. If the creation simply rolled back the
        // shared transaction, this row would be lost with it.
        EXPECT_EQ(fresh.rows(u"SELECT COUNT(*) FROM TARIF"_s)[0][0].toInt(), 1);
        const QStringList errors = fresh.msgs.errors();
        // Two errors in a fixed order: first the failed statement with its table, then the summary
        // for the user. The text raised by the trigger appears in the details of the first.
        ASSERT_EQ(errors.size(), 2) << joined(fresh.msgs.texts());
        EXPECT_TRUE(errors[0].startsWith(u"Fehler bei SQL Befehl Insert\nInsert INTO "_s + QString::fromLatin1(table)))
            << errors[0].toStdString();
        EXPECT_TRUE(fresh.msgs.entries()[0].details.contains(u"refused for the test"_s));
        EXPECT_EQ(errors[1], u"Der Mitarbeiter \"Krause,Jonas\" konnte nicht angelegt werden.\rEs wurde nichts gespeichert."_s);
    }
}

TEST_F(NewEmployee, ANameOutsideLatin1IsRefusedAndNothingStored)
{
    // SetUp has already stored employees, so the count is compared with its earlier value and not
    // with 0.
    const int before = count(u"MITARBEITER"_s);
    // The first letter, U+0141, has no place in Latin-1, where the characters end at U+00FF.
    TNeuerMitarbeiter e = typed(u"Łukasiewicz"_s, u"Jan"_s, u"77"_s);
    EXPECT_EQ(e.Create(kToday), 0);
    EXPECT_EQ(count(u"MITARBEITER"_s), before);
    // SetUp writes no rows to these three tables, so a sum of 0 means that nothing was added to
    // any of them.
    EXPECT_EQ(count(u"ADRESSEN"_s) + count(u"URLAUB"_s) + count(u"AUSWEIS"_s), 0);
    EXPECT_TRUE(t.msgs.texts().join(u'\n').contains(u"Ł"_s)) << joined(t.msgs.texts());
}

} // namespace
