// The personnel and wage-type imports over a real database: new and existing employees with
// the questions and their "to all" answers, addresses, vacation and badges, a bad row in the
// middle, a re-import that leaves a leaver as he is, and the wage types.

#include "exchange/importlog.h"
#include "exchange/stammdatenimport.h"
#include "database/messages.h"
#include "tests/support/testdata.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the import's log and keeps what it is told, so that tests can compare whole lines.
// Assigning {} brings back the initial state, which the tests do between two imports so that lines
// of the first cannot satisfy checks on the second.
struct RecordingLog : IImportLog
{
    // Both lists grow together, so a line and its colour share an index.
    void AddLine(const QString& text, Colour colour) override { lines << text; colours << colour; }
    void SetMaximum(int maximum) override { this->maximum = maximum; }
    void SetProgress(int) override {}
    bool Cancelled() override { return cancelled; }
    QStringList lines;
    QList<Colour> colours;
    // Stays at -1 until the import announces its number of rows, which tells "not announced" from
    // a file with 0 rows.
    int maximum = -1;
    bool cancelled = false;
};

// The day is passed into the import, so results that depend on it stay fixed: an unreadable entry
// date is stored as 10.03.2026, and vacation goes to the year 2026.
const QDate kToday(2026, 3, 10);

// The personnel file as a clerk's spreadsheet gives it, read through the CSV pieces.
QList<QStringList> personnelRows(const QString& text, TCsvMapping& mapping)
{
    // Replaces whatever the caller passed in. The filled mapping is handed back because
    // ImportPersonal needs the same one that built the rows.
    mapping = TCsvMapping(PersonalImportFields());
    // Tells BuildCsvRows that the first row holds field names, so it does not become an employee.
    mapping.firstRowNames = true;
    const QList<QStringList> table = ReadCsvTable(text, u';', u'"');
    const QStringList header = table.first();
    // The mapping counts columns from 1, the list from 0.
    for (qsizetype c = 0; c < header.size(); ++c)
        mapping.map(header[c], int(c + 1));
    return BuildCsvRows(table, mapping);
}

// Rows passed to import() must follow this order of fourteen fields. Fields left blank still need
// their semicolons, or later values slip into the wrong column.
const QString kHeader = u"PersNr;Name;Vorname;Eintrittsdatum;Geschlecht;Familienstand;Strasse;Hausnr;PLZ;Wohnort;"
                        "Urlaubsanspruch;Urlaubsresttage;Urlaubsvorjahr;Geburtstag\n"_s;

class PersonnelImport : public ::testing::Test
{
protected:
    // Takes data rows alone, since the standard header is put in front. A test that needs other
    // columns calls importFile with its own header.
    TImportResult import(const QString& body) { return importFile(kHeader + body); }
    // A file with its own field-name row.
    TImportResult importFile(const QString& text)
    {
        TCsvMapping mapping;
        const QList<QStringList> rows = personnelRows(text, mapping);
        return ImportPersonal(*t.data, mapping, rows, log, kToday);
    }
    // Gives the log lines that begin with the prefix, without it and in their order, so a test can
    // check that an employee has exactly these notes and no others.
    QStringList notesFor(const QString& prefix) const
    {
        QStringList notes;
        for (const QString& line : log.lines)
            if (line.startsWith(prefix))
                notes << line.mid(prefix.size());
        return notes;
    }
    QList<QVariantList> employees()
    {
        return t.rows(u"SELECT MA_NR, MA_NAME, MA_VNAME, MA_EINTDAT, MA_SEX, MA_FAMSTA, MA_AUSGESCHIE, MA_GEBDAT "
                      "FROM MITARBEITER ORDER BY MA_NR"_s);
    }
    // Turns a personnel number into the database id that addresses, vacation and badges refer to.
    // An unknown number gives 0 instead of failing.
    int idOf(int number)
    {
        return t.rows(u"SELECT MA_ID FROM MITARBEITER WHERE MA_NR = ?"_s, {number}).value(0).value(0).toInt();
    }

    testing_support::TestData t;
    RecordingLog log;
};

TEST_F(PersonnelImport, NewEmployeesComeWithAddressVacationAndABadgeAndABadRowIsRefusedAlone)
{
    // Five rows for five outcomes: complete, number not numeric, unreadable entry date, no entry
    // date, number 0. The second, fourth and fifth are refused, and the rows after them are still
    // imported.
    const TImportResult r = import(
        u"12;Müller;Jürgen;01.04.2015;männlich;verheiratet;Hauptstr.;5;02826;Görlitz;30;12,5;3;12.05.1970\n"
        "12a;Falsch;Fritz;01.01.2020;;;;;;;;;;\n"
        "13;Weiß;Gül;31.02.;weiblich;neu verheiratet;;;;;28;;;\n"
        "14;Ohne;Datum;;;;;;;;;;;\n"
        "0;Null;Nummer;01.01.2020;;;;;;;;;;\n"_s);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_FALSE(r.stopped);
    // The maximum counts the data rows without the header.
    EXPECT_EQ(log.maximum, 5);
    EXPECT_EQ(employees(), (QList<QVariantList>{
                               {12, u"Müller"_s, u"Jürgen"_s, QDate(2015, 4, 1), u"M"_s, u"h"_s, 0, QDate(1970, 5, 12)},
                               {13, u"Weiß"_s, u"Gül"_s, kToday, u"W"_s, u"h"_s, 0, QVariant()},
                           }))
        << "an unreadable entry date gives today";
    EXPECT_TRUE(log.lines.contains(u"12a, Falsch, Fritz - keine PersNr oder falsch, übergangen!"_s));
    // An empty entry date refuses the row, while an unreadable one such as "31.02." is replaced by
    // today's date.
    EXPECT_TRUE(log.lines.contains(u"14, Ohne, Datum - kein Eintrittsdatum - übergangen!"_s));
    EXPECT_TRUE(log.lines.contains(u"0, Null, Nummer - keine PersNr oder falsch, übergangen!"_s));
    EXPECT_TRUE(log.lines.contains(u"2 Mitarbeiter wurden importiert."_s));
    EXPECT_TRUE(log.lines.contains(u"Davon 2 neu angelegt und 0 aktualisiert."_s));
    const int mueller = idOf(12);
    EXPECT_EQ(t.rows(u"SELECT ADR_NAME1, ADR_NAME2, ADR_STRASSE, ADR_HAUSNR, ADR_PLZ, ADR_ORT FROM ADRESSEN WHERE ADR_MANR = ?"_s,
                     {mueller}),
              (QList<QVariantList>{{u"Müller"_s, u"Jürgen"_s, u"Hauptstr."_s, u"5"_s, u"02826"_s, u"Görlitz"_s}}))
        << "the house number in its own column";
    // The file brings both 12,5 remaining days and 3 days from last year. The column for last year
    // wins, so 3 is stored.
    EXPECT_EQ(t.rows(u"SELECT URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG FROM URLAUB WHERE MA_ID = ?"_s, {mueller}),
              (QList<QVariantList>{{2026, 30.0, 3, 0.0}}))
        << "last year's rest is the carry-over";
    // A new employee gets one badge with an empty number, valid from the entry date.
    EXPECT_EQ(t.rows(u"SELECT AW_NR, AW_TERM1, AW_TERM4, AW_BEGIN FROM AUSWEIS WHERE AW_MAID = ?"_s, {mueller}),
              (QList<QVariantList>{{QString(), u"1"_s, u"1"_s, QDate(2015, 4, 1)}}));
}

TEST_F(PersonnelImport, AReimportAsksOnceWithYesToAllAndLeavesALeaverAsHeIs)
{
    import(u"12;Müller;Jürgen;01.04.2015;;;Hauptstr.;5;02826;Görlitz;30;;;\n"
           "13;Weiß;Gül;01.01.2020;;;;;;;28;;;\n"
           "14;Klein;Björn;01.01.2020;;;;;;;28;;;\n"_s);
    // Changes made outside the import: number 13 has left and has a religion, which the file does
    // not carry. The second import must leave all three columns alone.
    t.exec(u"UPDATE MITARBEITER SET MA_AUSGESCHIE = 1, MA_AUSTDAT = '2026-01-31', MA_RELIGION = 'rk' WHERE MA_NR = 13"_s);
    t.exec(u"UPDATE AUSWEIS SET AW_NR = 'B13' WHERE AW_MAID = ?"_s, {idOf(13)});
    log = {};
    // Removes the messages of the first import, so the entries counted below belong to the second.
    t.msgs.clear();
    // Answers are used in the order they are queued. YesToAll settles number 12 and also 13, who
    // is not asked about. It does not cover number 14, whose stored name differs and who therefore
    // raises another question, answered with No.
    t.msgs.answer(MsgButton::YesToAll);  // the first of the same name
    t.msgs.answer(MsgButton::No);        // number 14 under another name
    const TImportResult r = import(u"12;Müller;Jürgen;01.04.2015;;;Hauptstr.;5;02826;Görlitz;31;;;\n"
                                   "13;Weiß;Gül;01.01.2020;;;Am Markt;1;02826;Görlitz;29;;;\n"
                                   "14;Groß;Björn;01.01.2020;;;;;;;28;;;\n"_s);
    EXPECT_EQ(r.imported, 2);
    // The leaver counts as updated: his vacation and address may change, but his leaving may not.
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(log.lines.contains(u"Davon 0 neu angelegt und 2 aktualisiert."_s));
    // Fatal, because the entries are read by index below.
    ASSERT_EQ(t.msgs.entries().size(), 2) << t.msgs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(t.msgs.entries()[0].text, u"12, Müller, Jürgen - \rDer Mitarbeiter existiert schon.\rMöchten Sie ersetzen?"_s);
    EXPECT_EQ(t.msgs.entries()[1].text,
              u"14, Groß, Björn - \rEin Mitarbeiter mit gleicher Nummer ist bereits vorhanden.\rKlein, Björn\rMöchten Sie ersetzen?"_s);
    EXPECT_TRUE(log.lines.contains(u"14, Groß, Björn - Ein Mitarbeiter mit gleicher Nummer ist bereits vorhanden. - übergangen!"_s));
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM MITARBEITER"_s)[0][0].toInt(), 3) << "nobody doubled";
    EXPECT_EQ(t.rows(u"SELECT MA_AUSGESCHIE, MA_AUSTDAT, MA_RELIGION FROM MITARBEITER WHERE MA_NR = 13"_s),
              (QList<QVariantList>{{1, QDate(2026, 1, 31), u"rk"_s}}))
        << "the leaver stays left, and what the file does not carry stays";
    EXPECT_EQ(t.rows(u"SELECT URLB_ANZTAGE FROM URLAUB WHERE MA_ID = ?"_s, {idOf(12)}), (QList<QVariantList>{{31.0}}));
    // The address is overwritten in place, not added a second time.
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM ADRESSEN WHERE ADR_MANR = ?"_s, {idOf(12)})[0][0].toInt(), 1);
    EXPECT_EQ(t.rows(u"SELECT AW_NR FROM AUSWEIS WHERE AW_MAID = ?"_s, {idOf(13)}), (QList<QVariantList>{{u"B13"_s}}))
        << "an employee with a badge gets no second one";
}

TEST_F(PersonnelImport, CancelStopsAndKeepsTheRowsBeforeAndAMissingColumnStopsAtOnce)
{
    import(u"12;Müller;Jürgen;01.04.2015;;;;;;;30;;;\n"_s);
    log = {};
    t.msgs.answer(MsgButton::Cancel);
    // The order matters: 11 is new and is stored before any question, 12 raises the question that
    // is cancelled, and 15 must not be reached.
    const TImportResult r = import(u"11;Neu;Nina;01.01.2026;;;;;;;30;;;\n12;Müller;Jürgen;01.04.2015;;;;;;;30;;;\n"
                                   "15;Nie;Gelesen;01.01.2026;;;;;;;30;;;\n"_s);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.imported, 1);
    // Cancelling does not take back the rows before it: 11 is there, 12 is still there and 15 is
    // not.
    EXPECT_EQ(t.rows(u"SELECT MA_NR FROM MITARBEITER ORDER BY MA_NR"_s), (QList<QVariantList>{{11}, {12}}));
    EXPECT_TRUE(log.lines.contains(u"1 Mitarbeiter wurde importiert."_s)) << log.lines.join(u" | "_s).toStdString();

    log = {};
    // The mapping has name and number but no entry date. A missing required column stops the
    // import before a row is handled, so the log holds that one line and the content of the row
    // does not matter.
    TCsvMapping mapping(PersonalImportFields());
    mapping.map(u"Name"_s, 1);
    mapping.map(u"PersNr"_s, 2);
    EXPECT_TRUE(ImportPersonal(*t.data, mapping, {{u"X"_s}}, log, kToday).stopped);
    EXPECT_EQ(log.lines, QStringList{u"Das Eintrittsdatum des Mitarbeiters muss angegeben werden."_s});
}

// Every column the import writes, by name, for the employee with personnel number 12.
QMap<QString, QVariant> recordOf12(testing_support::TestData& t)
{
    QMap<QString, QVariant> record;
    // A failing ASSERT returns from this lambda, not from the test. The columns of that statement
    // are then missing from the record.
    auto take = [&](const QString& statement) {
        const QList<QVariantList> rows = t.rows(statement);
        ASSERT_EQ(rows.size(), 1) << statement.toStdString();
        // The names are cut from the statement itself, between the first "SELECT " and the first "
        // FROM". The statements must therefore separate their columns with exactly a comma and a
        // space. The subquery further back does no harm, as it follows the first FROM.
        const QStringList columns = statement.section(u"SELECT "_s, 1).section(u" FROM"_s, 0, 0).split(u", "_s);
        for (qsizetype c = 0; c < columns.size(); ++c)
            record.insert(columns[c], rows[0].value(c));
    };
    const QString employee = u"(SELECT MA_ID FROM MITARBEITER WHERE MA_NR = 12)"_s;
    take(u"SELECT MA_NAME, MA_VNAME, MA_EINTDAT, MA_SEX, MA_TELBET, MA_ANSTELL, MA_FINANZAMT, MA_STEUERKLASS, MA_BANK, "
         "MA_BLZ, MA_KONTO, MA_GEBDAT, MA_FAMSTA, MA_BEHINDE, MA_RELIGION FROM MITARBEITER WHERE MA_NR = 12"_s);
    take(u"SELECT ADR_NAME1, ADR_NAME2, ADR_STRASSE, ADR_HAUSNR, ADR_PLZ, ADR_ORT, ADR_TEL, ADR_FAX, ADR_EMAIL "
         "FROM ADRESSEN WHERE ADR_MANR = "_s + employee);
    // The year is that of kToday, and both must change together.
    take(u"SELECT URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG FROM URLAUB WHERE URLB_JAHR = 2026 AND MA_ID = "_s + employee);
    return record;
}

// Leaves out Urlaubsresttage, so a later file that brings it shows its effect on the stored
// carry-over of 4. The 25 names must stay in step with the values in kFullRow.
const QString kFullHeader = u"PersNr;Name;Vorname;Eintrittsdatum;Betriebstel.;Anstellung;Finanzamt;Steuerklasse;Bankname;BLZ;"
                            "Kontonummer;Geburtstag;Familienstand;Behinderungsgrad;Religion;Geschlecht;Strasse;Hausnr;PLZ;"
                            "Wohnort;Telefon;Fax;E-Mail;Urlaubsanspruch;Urlaubsvorjahr\n"_s;
const QString kFullRow = u"12;Müller;Jürgen;01.04.2015;234;Vollzeit;Görlitz;3;Sparkasse;85050100;123456;12.05.1970;"
                         "verheiratet;30;rk;weiblich;Hauptstr.;5;02826;Görlitz;03581 1234;03581 1235;jm@example.org;30;4\n"_s;

TEST_F(PersonnelImport, AReimportChangesOnlyTheFieldsItsFileBrings)
{
    // The field and value to add to the second file, then the column that must change and what it
    // must hold. An empty column means that nothing may change.
    struct Case { QString field; QString value; QString column; QVariant stored; };
    // Urlaubsresttage has no column of its own here: without Urlaubsvorjahr in the file its 6 days
    // replace the carry-over of 4. The account number is changed to a longer one with letters,
    // which must be stored whole.
    const Case cases[] = {
        {QString(), QString(), QString(), {}},  // only the required fields, as they were
        {u"Strasse"_s, u"Am Markt"_s, u"ADR_STRASSE"_s, u"Am Markt"_s},
        {u"Hausnr"_s, u"7a"_s, u"ADR_HAUSNR"_s, u"7a"_s},
        {u"PLZ"_s, u"01067"_s, u"ADR_PLZ"_s, u"01067"_s},
        {u"Telefon"_s, u"0351 99"_s, u"ADR_TEL"_s, u"0351 99"_s},
        {u"E-Mail"_s, u"neu@example.org"_s, u"ADR_EMAIL"_s, u"neu@example.org"_s},
        {u"Religion"_s, u"ev"_s, u"MA_RELIGION"_s, u"ev"_s},
        {u"Geschlecht"_s, u"männlich"_s, u"MA_SEX"_s, u"M"_s},
        {u"Kontonummer"_s, u"DE89370400440532013000"_s, u"MA_KONTO"_s, u"DE89370400440532013000"_s},
        {u"Urlaubsanspruch"_s, u"28"_s, u"URLB_ANZTAGE"_s, 28.0},
        {u"Urlaubsvorjahr"_s, u"2"_s, u"URLB_VORJAHR"_s, 2},
        {u"Urlaubsresttage"_s, u"6"_s, u"URLB_VORJAHR"_s, 6},
        {u"Vorname"_s, u"Jörg"_s, u"MA_VNAME"_s, u"Jörg"_s},
        {u"ohne Vorname"_s, QString(), QString(), {}},  // the first name stays, and it is the same person
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        t.msgs.answer(MsgButton::YesToAll);
        // Sets the employee back to the full record before each case, so that a change made by one
        // case does not reach the next.
        importFile(kFullHeader + kFullRow);  // every field as the first import stored it
        const QMap<QString, QVariant> before = recordOf12(t);
        // Checks that the full import took effect. Otherwise an unchanged but empty record could
        // pass.
        ASSERT_EQ(before.value(u"ADR_TEL"_s), u"03581 1234"_s);

        QString header = u"PersNr;Name;Vorname;Eintrittsdatum"_s, row = u"12;Müller;Jürgen;01.04.2015"_s;
        // The first name is already among the base columns, so its value is replaced there. Other
        // fields are appended as a fifth column.
        if (c.field == u"Vorname"_s) {
            row = u"12;Müller;Jörg;01.04.2015"_s;
        } else if (c.field == u"ohne Vorname"_s) {
            // The column itself is missing, which is different from an empty value in a column
            // that is present.
            header = u"PersNr;Name;Eintrittsdatum"_s;
            row = u"12;Müller;01.04.2015"_s;
        } else if (!c.field.isEmpty()) {
            header += u";"_s + c.field;
            row += u";"_s + c.value;
        }
        log = {};
        t.msgs.clear();
        t.msgs.answer(MsgButton::YesToAll);
        const TImportResult r = importFile(header + u"\n"_s + row + u"\n"_s);
        EXPECT_EQ(r.updated, 1);
        ASSERT_EQ(t.msgs.entries().size(), 1);
        // A changed first name makes the stored employee a different person under the same number,
        // which raises the other question. With no first name in the file, the name and number are
        // enough to recognise him.
        EXPECT_EQ(t.msgs.entries()[0].text.contains(u"Der Mitarbeiter existiert schon."_s), c.field != u"Vorname"_s)
            << t.msgs.entries()[0].text.toStdString();
        // The expected record is the one before the import with a single change, so a field the
        // file does not bring fails the comparison if it was cleared.
        QMap<QString, QVariant> expected = before;
        if (!c.column.isEmpty()) {
            // The first name is also kept in the address, and both must change together.
            if (c.field == u"Vorname"_s)
                expected.insert(u"ADR_NAME2"_s, c.stored);
            expected.insert(c.column, c.stored);
        }
        const QMap<QString, QVariant> after = recordOf12(t);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM ADRESSEN"_s)[0][0].toInt(), 1) << "no second address on the way";
}

TEST_F(PersonnelImport, WhatCannotBeStoredAsTheFileHasItIsNamedInTheLogWithWhatWasStored)
{
    // Number 21 has a name with letters the database cannot hold, an impossible date and a bank
    // name that is too long. Number 22 has a long account number, an impossible birthday and a
    // word in place of a number. Neither row is refused.
    const QString header = u"PersNr;Name;Vorname;Eintrittsdatum;Bankname;Kontonummer;Geburtstag;Behinderungsgrad\n"_s;
    const TImportResult r = importFile(header +
        u"21;Šimůnek;Zoë;31.02.2021;Sparkasse Oberlausitz-Niederschlesien;DE89370400440532013000;12.05.1970;\n"
        "22;Krause;Eva;01.01.2020;;DE89 3704 0044 0532 0130 0012 3456 7890;40.13.1970;viel\n"_s);
    EXPECT_EQ(r.imported, 2);
    // Texts are cut at the column's length: 20 characters for the bank, 34 for the account, spaces
    // included. Š and ů lose their marks while ë is kept. An empty Behinderungsgrad is stored as 0
    // just like "viel", but without a note.
    EXPECT_EQ(t.rows(u"SELECT MA_NAME, MA_VNAME, MA_EINTDAT, MA_BANK, MA_KONTO, MA_GEBDAT, MA_BEHINDE FROM MITARBEITER "
                     "ORDER BY MA_NR"_s),
              (QList<QVariantList>{
                  {u"Simunek"_s, u"Zoë"_s, kToday, u"Sparkasse Oberlausit"_s, u"DE89370400440532013000"_s, QDate(1970, 5, 12), 0.0},
                  {u"Krause"_s, u"Eva"_s, QDate(2020, 1, 1), QVariant(), u"DE89 3704 0044 0532 0130 0012 3456"_s, QVariant(), 0.0},
              }));
    EXPECT_EQ(t.rows(u"SELECT ADR_NAME1 FROM ADRESSEN ORDER BY ADR_MANR"_s), (QList<QVariantList>{{u"Simunek"_s}, {u"Krause"_s}}));
    // The prefix shows the name as the file has it, not as it was stored, so the clerk can find
    // the row.
    EXPECT_EQ(notesFor(u"21, Šimůnek, Zoë - "_s),
              (QStringList{u"Feld \"Name\": \"Šimůnek\" enthält Zeichen, die die Datenbank nicht speichern kann; gespeichert: \"Simunek\""_s,
                           u"Feld \"Eintrittsdatum\": \"31.02.2021\" ist kein gültiges Datum; gespeichert: 10.03.2026"_s,
                           u"Feld \"Bankname\" ist länger als 20 Zeichen; gespeichert: \"Sparkasse Oberlausit\""_s}));
    // The fallback depends on the field: an invalid birthday is left empty, an invalid entry date
    // becomes today.
    EXPECT_EQ(notesFor(u"22, Krause, Eva - "_s),
              (QStringList{u"Feld \"Kontonummer\" ist länger als 34 Zeichen; gespeichert: \"DE89 3704 0044 0532 0130 0012 3456\""_s,
                           u"Feld \"Geburtstag\": \"40.13.1970\" ist kein gültiges Datum; gespeichert: leer"_s,
                           u"Feld \"Behinderungsgrad\": \"viel\" ist keine Zahl; gespeichert: 0"_s}));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << "no error box: " << t.msgs.texts().join(u" | "_s).toStdString();
}

TEST_F(PersonnelImport, ANewEmployeeUnderTheNameOfOneEnteredByHandIsCreatedAndNamed)
{
    // Entered directly under number 7, so the import meets the same name under a different number.
    t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, 900, u"MA_NR"_s, 7, u"MA_NAME"_s, u"Müller"_s, u"MA_VNAME"_s, u"Jürgen"_s,
                                u"MA_EINTDAT"_s, QDate(2015, 4, 1), u"MA_AUSGESCHIE"_s, 0});
    // Numbers 12 and 13 are both free, so no replacement is asked about and both are created. The
    // shared name leads to a note, and that needs the first name to match too.
    const TImportResult r = import(u"12;Müller;Jürgen;01.04.2015;;;;;;;30;;;\n13;Müller;Jana;01.04.2015;;;;;;;30;;;\n"_s);
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(notesFor(u"12, Müller, Jürgen - "_s),
              QStringList{u"Ein Mitarbeiter mit gleichem Namen ist bereits vorhanden (PersNr 7); als neuer Mitarbeiter angelegt."_s});
    EXPECT_TRUE(notesFor(u"13, Müller, Jana - "_s).isEmpty()) << "another first name is another person";
}

TEST_F(PersonnelImport, RemainingVacationDaysBecomeTheCarryOverOrAreNamedAsNotTakenOver)
{
    struct Case { QString rest; QString lastYear; int carryOver; QString note; };
    // The remaining days become the carry-over if last year's field is empty; if both are given,
    // last year's field wins and the log says so. The carry-over holds whole days, so 2,5 is
    // stored as 3.
    const Case cases[] = {
        {u"6"_s, QString(), 6, u"Urlaubsresttage 6 als Übertrag aus dem Vorjahr gespeichert."_s},
        {u"6"_s, u"4"_s, 4,
         u"Urlaubsresttage 6 nicht übernommen: der Übertrag aus dem Vorjahr ist das Feld \"Urlaubsvorjahr\" (4)."_s},
        {QString(), u"2,5"_s, 3, u"Feld \"Urlaubsvorjahr\": 2,5 Tage; gespeichert als ganze Tage: 3"_s},
        {QString(), QString(), 0, QString()},
    };
    int number = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        log = {};
        // Counting up gives every case its own number and last name, beginning with 31 and
        // "Neu31". No case thus meets the employee of an earlier one and draws a question or a
        // note about an equal name.
        ++number;
        import(u"%1;Neu%1;Nina;01.01.2026;;;;;;;30;%2;%3;\n"_s.arg(number).arg(c.rest, c.lastYear));
        // The rest is the entitlement of 30 plus the carry-over: 36, 34, 33 and 30 for the four
        // cases.
        EXPECT_EQ(t.rows(u"SELECT URLB_VORJAHR, URLB_REST FROM URLAUB WHERE MA_ID = ?"_s, {idOf(number)}),
                  (QList<QVariantList>{{c.carryOver, 30.0 + c.carryOver}}));
        EXPECT_EQ(notesFor(u"%1, Neu%1, Nina - "_s.arg(number)), c.note.isEmpty() ? QStringList() : QStringList{c.note});
    }
}

TEST(ImportCodes, SexAndMaritalStatus)
{
    for (const char* w : {"weiblich", "f", "0", "W"})
        EXPECT_EQ(SexCode(QString::fromUtf8(w)), u"W"_s) << w;
    // An unknown or empty text gives M, so a missing entry cannot be told from "männlich"
    // afterwards.
    for (const char* m : {"männlich", "x", "", "M"})
        EXPECT_EQ(SexCode(QString::fromUtf8(m)), u"M"_s) << m;
    // Case and surrounding blanks are ignored.
    for (const char* d : {"divers", "D", " Divers "})
        EXPECT_EQ(SexCode(QString::fromUtf8(d)), u"D"_s) << d;
    struct Case { const char* text; const char* code; };
    // The word may stand anywhere in the text, as in "neu verheiratet". Unlike the sex, an unknown
    // marital status gives an empty code and no default.
    for (const Case& c : {Case{"Verheiratet", "h"}, Case{"verwitwet", "w"}, Case{"ledig", "l"}, Case{"geschieden", "g"},
                          Case{"unbekannt", ""}, Case{"neu verheiratet", "h"}, Case{"", ""}})
        EXPECT_EQ(MaritalCode(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
}

TEST(WageTypeImport, InsertsUpdatesAfterTheQuestionAndRefusesBadRows)
{
    testing_support::TestData t;
    // Number 20 exists under id 5, so the file's first row has to update it.
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 5, u"LA_NR"_s, 20, u"LA_NAME"_s, u"Montage"_s});
    RecordingLog log;
    // The columns are mapped by hand and the file has no row of names, so its first line is
    // already data.
    TCsvMapping mapping(LohnartImportFields());
    mapping.map(u"Nummer"_s, 1);
    mapping.map(u"Bezeichnung"_s, 2);
    t.msgs.answer(MsgButton::Yes);
    // One row for each path: number taken, number new, number not numeric, name missing.
    const QList<QStringList> rows = BuildCsvRows(
        ReadCsvTable(u"20;Montage außen\n21;Nachtarbeit\nx;Falsch\n22;\n"_s, u';', u'"'), mapping);
    const TImportResult r = ImportLohnarten(*t.data, mapping, rows, log);
    // Counts the updated and the inserted wage type alike.
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, 2);
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].text,
              u"20, Montage außen - \rEine Lohnart mit gleicher Nummer ist bereits vorhanden.\r20, Montage\rMöchten Sie ersetzen?"_s);
    EXPECT_EQ(t.rows(u"SELECT LA_ID, LA_NR, LA_NAME FROM LOHNARTEN ORDER BY LA_NR"_s).size(), 2);
    // The replacement keeps id 5 and changes the name, so whatever refers to the wage type by id
    // still finds it.
    EXPECT_EQ(t.rows(u"SELECT LA_NAME FROM LOHNARTEN WHERE LA_ID = 5"_s), (QList<QVariantList>{{u"Montage außen"_s}}));
    EXPECT_TRUE(log.lines.contains(u"x, Falsch - keine Nummer oder falsch, übergangen!"_s));
    // The two blanks after the comma are expected: the missing name leaves its place in the line
    // empty.
    EXPECT_TRUE(log.lines.contains(u"22,  - keine Bezeichnung, übergangen!"_s));
    EXPECT_TRUE(log.lines.contains(u"2 Lohnarten wurden importiert."_s));
}

} // namespace
