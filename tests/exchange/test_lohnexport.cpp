// The two payroll exports over a fixture month: the text file line by line and the XML
// document as a whole, with umlauts, a leaver, a night shift, components without wage type or
// order, durations that round, grouping, export numbers and the employee choice.

#include "exchange/exportgutschrift.h"
#include "tests/exchange/payrollfixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace payroll_fixture;

using PayrollExport = PayrollMonth;

// Passing {} as the defaults leaves the fields of a component without wage type or order as empty
// quotes, as in the 00:20:40 line. The text file keeps seconds and also writes the 06:00:00 row of
// status 2, neither of which the XML document does.
TEST_F(PayrollExport, TheTextFileHasTheHeaderAndOneQuotedLatin1LinePerComponentWithATime)
{
    const QByteArray text = LohnExportText(textRows(), {});
    // The umlauts are written as Latin-1 bytes. A \x escape swallows every hex digit that follows
    // it, so a byte followed by a letter from a to f or a digit would need the literal split at
    // that point; here the next letters are l, r and the closing quote.
    const QByteArray expected =
        "\"PERSONALNR\";\"NAME\";\"VORNAME\";\"DATUM\";\"LOHNART\";\"LANAME\";\"AUFTRAG\";\"TITEL\";\"STATUS\";\"STUNDEN\"\r\n"
        "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"100\";\"Normalstunden\";\"4711\";\"4711\";\"1\";\"07:30:00\"\r\n"
        "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"\";\"\";\"\";\"\";\"1\";\"00:20:40\"\r\n"
        "\"7\";\"O\"\"Brien\";\"Anna\";\"04.02.2026\";\"101\";\"Nachtzuschlag\";\"\xd6l\";\"\xd6l\";\"2\";\"06:00:00\"\r\n"
        "\"7\";\"O\"\"Brien\";\"Anna\";\"04.02.2026\";\"101\";\"Nachtzuschlag\";\"\xd6l\";\"\xd6l\";\"1\";\"01:59:00\"\r\n"
        "\"30\";\"Wei\xdf\";\"G\xfcl\";\"05.02.2026\";\"100\";\"Normalstunden\";\"A\";\"A\";\"1\";\"02:30:00\"\r\n"
        "\"30\";\"Wei\xdf\";\"G\xfcl\";\"05.02.2026\";\"100\";\"Normalstunden\";\"A\";\"A\";\"1\";\"01:45:20\"\r\n";
    // Per employee and day by the begin of the component; every status is written; the quote
    // in a name is doubled.
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(PayrollExport, DefaultsStandInOnlyForAMissingWageTypeOrOrder)
{
    TLohnExportVorgaben vorgaben;
    vorgaben.mitStandardLohnart = true;
    QString name;
    // The lookup goes by id, not by number: id 120 yields number 20 and the name "Montage", which
    // is what the second component shows below. A failed lookup ends the test, since the defaults
    // would be half filled.
    ASSERT_TRUE(ReadWageType(t.data->Sql, 120, vorgaben.standardLohnartNr, name));
    vorgaben.standardLohnartName = name;
    vorgaben.mitStandardAuftrag = true;
    vorgaben.standardAuftrag = u"9000"_s;
    // Splitting at the line feed leaves the carriage return at the end of each piece, so the
    // expected lines end in \r. Index 0 is the header and index 1 the first component.
    const QList<QByteArray> lines = LohnExportText(textRows(), vorgaben).split('\n');
    // This component has wage type 100 and order 4711 of its own, so it comes out as it does
    // without defaults.
    EXPECT_EQ(lines[1].toStdString(),
              "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"100\";\"Normalstunden\";\"4711\";\"4711\";\"1\";\"07:30:00\"\r");
    // This component has neither, so both defaults apply: number and name of the wage type, and
    // the order in AUFTRAG as well as TITEL.
    EXPECT_EQ(lines[2].toStdString(),
              "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"20\";\"Montage\";\"9000\";\"9000\";\"1\";\"00:20:40\"\r");

    vorgaben.standardAuftrag = u"  "_s;  // a blank order field replaces nothing
    // The two defaults work independently: the wage type is still filled in although the blank
    // order leaves AUFTRAG and TITEL empty.
    EXPECT_TRUE(LohnExportText(textRows(), vorgaben).split('\n')[2].contains("\"Montage\";\"\";\"\";"));
}

TEST_F(PayrollExport, TheFileIsReplacedOnlyWhenItIsComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Export.txt"_s);
    // An empty string means success; otherwise the return value is the error message.
    ASSERT_EQ(WriteFileAtomically(path, "alt"), QString());
    // The folder "fehlt" does not exist, and the writer reports that instead of creating it.
    EXPECT_EQ(WriteFileAtomically(dir.filePath(u"fehlt/Export.txt"_s), "neu").isEmpty(), false);
    // Without write permission on the directory no new file can be created or renamed in it, while
    // "alt" itself stays writable. The second write therefore fails at the step that would put the
    // new file in place.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString refused = WriteFileAtomically(path, "neu");
    // The permission comes back before the assertions, because a failing ASSERT leaves the test at
    // once and QTemporaryDir must still be able to remove its contents.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!refused.isEmpty()) {  // root may write anyway
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "alt") << "last month's file is still whole";
    }
}

TEST_F(PayrollExport, TheXmlDocumentCarriesOneBewegdatenPerRowInIso885915)
{
    // Five rows, sorted 7, 12, 30, whereas the text file has 12 before 7; the break of status 2 is
    // left out. An element without a value is omitted, so the 20-minute row has neither Lohnart
    // nor Auftrag. Hours are decimal with the seconds dropped: 01:59 is 119/60 = 1,98 and 01:45:20
    // is 105/60 = 1,75. The raw literal includes the line break after the closing tag, so the
    // document must end with one.
    const QString expected = uR"(<?xml version="1.0" encoding="ISO-8859-15"?>
<Tallwerk Version="3">
  <Bewegdaten>
    <Personalnummer>7</Personalnummer>
    <Anfangsdatum>04.02.2026</Anfangsdatum>
    <Enddatum>04.02.2026</Enddatum>
    <Lohnart>101</Lohnart>
    <Auftrag>)"_s + QChar(0xd6) + uR"(l</Auftrag>
    <Arbeitsstunden>1,98</Arbeitsstunden>
  </Bewegdaten>
  <Bewegdaten>
    <Personalnummer>12</Personalnummer>
    <Anfangsdatum>03.02.2026</Anfangsdatum>
    <Enddatum>03.02.2026</Enddatum>
    <Lohnart>100</Lohnart>
    <Auftrag>4711</Auftrag>
    <Arbeitsstunden>7,50</Arbeitsstunden>
    <Kostenstelle>K1</Kostenstelle>
    <Kostentr)"_s + QChar(0xe4) + uR"(ger>T1</Kostentr)"_s + QChar(0xe4) + uR"(ger>
  </Bewegdaten>
  <Bewegdaten>
    <Personalnummer>12</Personalnummer>
    <Anfangsdatum>03.02.2026</Anfangsdatum>
    <Enddatum>03.02.2026</Enddatum>
    <Arbeitsstunden>0,33</Arbeitsstunden>
    <Kostenstelle>K1</Kostenstelle>
  </Bewegdaten>
  <Bewegdaten>
    <Personalnummer>30</Personalnummer>
    <Anfangsdatum>05.02.2026</Anfangsdatum>
    <Enddatum>05.02.2026</Enddatum>
    <Lohnart>100</Lohnart>
    <Auftrag>A</Auftrag>
    <Arbeitsstunden>2,50</Arbeitsstunden>
    <Kostenstelle>K2</Kostenstelle>
    <Kostentr)"_s + QChar(0xe4) + uR"(ger>T2</Kostentr)"_s + QChar(0xe4) + uR"(ger>
  </Bewegdaten>
  <Bewegdaten>
    <Personalnummer>30</Personalnummer>
    <Anfangsdatum>05.02.2026</Anfangsdatum>
    <Enddatum>05.02.2026</Enddatum>
    <Lohnart>100</Lohnart>
    <Auftrag>A</Auftrag>
    <Arbeitsstunden>1,75</Arbeitsstunden>
    <Kostenstelle>K2</Kostenstelle>
    <Kostentr)"_s + QChar(0xe4) + uR"(ger>T2</Kostentr)"_s + QChar(0xe4) + uR"(ger>
  </Bewegdaten>
</Tallwerk>
)"_s;
    EXPECT_EQ(xml(february()).toStdString(), expected.toStdString());
}

TEST_F(PayrollExport, GroupingSumsEqualComponentsAndVersion4RenamesTheCostCarrier)
{
    TXmlExportAuswahl choice = february();
    choice.grouped = true;
    choice.exportNumber = true;
    // The second argument selects version 4, which spells the element Kostentraeger without the
    // umlaut.
    const QString doc = xml(choice, true);
    EXPECT_TRUE(doc.contains(u"<Tallwerk Version=\"4\">"_s));
    EXPECT_TRUE(doc.contains(u"<Lohnart>9101</Lohnart>"_s)) << "the export number where one is set";
    EXPECT_TRUE(doc.contains(u"<Arbeitsstunden>4,25</Arbeitsstunden>"_s)) << "02:30:00 + 01:45:20 summed";
    EXPECT_TRUE(doc.contains(u"<Kostentraeger>T2</Kostentraeger>"_s));
    // The five rows become four because only the two rows of employee 30 agree in everything but
    // their hours.
    EXPECT_EQ(doc.count(u"<Bewegdaten>"_s), 4);

    QList<TXmlExportZeile> rows;
    // The rows are read again with the same choice because the document shows hours cut to the
    // minute. The summed row itself keeps the seconds: 02:30:00 + 01:45:20 = 04:15:20.
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, rows));
    const auto summed = std::find_if(rows.begin(), rows.end(), [](const TXmlExportZeile& r) { return r.personalNr == 30; });
    // Guards the dereference below, which would be undefined on the end iterator.
    ASSERT_NE(summed, rows.end());
    EXPECT_EQ(summed->stunden, QTime(4, 15, 20));
}

TEST_F(PayrollExport, TheEmployeeChoiceKeepsThoseWhoLeftAndNoneMarkedExportsNothing)
{
    TXmlExportAuswahl choice = february();
    // The list takes employee ids, not personnel numbers: id 1 is the employee exported as 12.
    choice.excluded = {1};  // Müller unmarked; O"Brien who left is not offered and stays
    const QString doc = xml(choice);
    // The opening bracket after the number makes the match exact; without it 12 would also match a
    // number such as 120.
    EXPECT_FALSE(doc.contains(u"<Personalnummer>12<"_s));
    EXPECT_TRUE(doc.contains(u"<Personalnummer>7<"_s));
    EXPECT_TRUE(doc.contains(u"<Personalnummer>30<"_s));

    // This flag overrides the list, which still excludes just one employee. The read succeeds with
    // no rows, which callers can tell from a failed read by the return value.
    choice.noneMarked = true;
    QList<TXmlExportZeile> rows;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, rows));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(PayrollExport, TheDefaultWageTypeStandsInForNoneButAZeroStaysWithoutOne)
{
    // Wage type id 100 is used by three rows: the 07:30 of employee 12 and both rows of employee
    // 30.
    t.exec(u"UPDATE LOHNARTEN SET LA_NR = 0 WHERE LA_ID = 100"_s);
    QString doc = xml(february());
    EXPECT_TRUE(doc.contains(u"<Lohnart>0</Lohnart>"_s));
    // With default 20 a wage type numbered 0 counts as missing. Without a default, as above, the 0
    // is written as it is.
    doc = xml(february(), false, 20);
    EXPECT_FALSE(doc.contains(u"<Lohnart>0</Lohnart>"_s));
    EXPECT_EQ(doc.count(u"<Lohnart>20</Lohnart>"_s), 4) << "three rows with 0 and the one without a wage type";
}

TEST_F(PayrollExport, TheSumsCountRowsEmployeesAndHoursByKind)
{
    // Each row is cut to whole minutes before it is added: 450 + 20 + 119 + 150 + 105 = 844
    // minutes, or 14:04.
    const TExportSumme summe = LohnExportSumme(textRows());
    // Work 07:30 + 00:20 (seconds dropped) + 01:59 + 02:30 + 01:45; the night shift's break 06:00.
    EXPECT_EQ(summe.zeilen, 6);
    // Employees are counted once each, however many rows they have: three people over six rows.
    EXPECT_EQ(summe.mitarbeiter.size(), 3);
    EXPECT_EQ(ExportSummenText(summe), u"Arbeit 14:04 h   Pausen 6:00 h   Abwesenheit 0:00 h"_s);
    // Paid time is work plus absence. Breaks are named separately and do not enter the 14:04.
    EXPECT_EQ(ExportGeschriebenText(u"/lohn/Feb.txt"_s, summe),
              u"6 Zeilen für 3 Mitarbeiter nach /lohn/Feb.txt geschrieben: 14:04 h bezahlt (Arbeit 14:04 h, "
              "Abwesenheit 0:00 h), Pausen 6:00 h."_s);
    QList<TXmlExportZeile> rows;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, february(), rows));
    // This variable hides the fixture's xml() helper for the rest of the test, so the helper
    // cannot be called below this line.
    const TExportSumme xml = XmlExportSumme(rows);
    // One row fewer than the text file, because the break is not part of the XML export. That is
    // also why its break sum is 0.
    EXPECT_EQ(xml.zeilen, 5);
    EXPECT_EQ(xml.arbeit, summe.arbeit) << "the XML file pays the same work";
    EXPECT_EQ(xml.pausen, 0);
}

TEST(LohnExportText, NoValueBreaksItsRow)
{
    struct Case
    {
        QString value;
        QByteArray field;
    };
    // Quotes are doubled, so two of them become four inside the enclosing pair. CR, LF and NUL are
    // dropped without a replacement. A semicolon stays, since the quotes around the field protect
    // it.
    const Case cases[] = {
        {u"O\"Brien"_s, "\"O\"\"Brien\""},
        {u"\"\""_s, "\"\"\"\"\"\""},
        {u"zwei\r\nZeilen"_s, "\"zweiZeilen\""},
        {u"a\nb\rc"_s, "\"abc\""},
        {u"a"_s + QChar(0) + u"b"_s, "\"ab\""},
        {u"Müller; Söhne"_s, "\"M\xfcller; S\xf6hne\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        // The fields not set here, such as first name, wage type and order, must come out as empty
        // quotes so that the row keeps its ten columns.
        TLohnExportZeile row;
        row.personalNr = 1;
        row.name = c.value;
        row.datum = QDate(2026, 2, 3);
        row.status = 1;
        row.stunden = QTime(1, 0);
        const QList<QByteArray> lines = LohnExportText({row}, {}).split('\n');
        // A line feed left in a value would give a fourth piece. The check is fatal because the
        // next line reads index 1.
        ASSERT_EQ(lines.size(), 3) << "header, the row and the empty rest after its CR LF";
        EXPECT_EQ(lines[1].toStdString(),
                  ("\"1\";" + c.field + ";\"\";\"03.02.2026\";\"\";\"\";\"\";\"\";\"1\";\"01:00:00\"\r").toStdString());
    }
}

// A credit row as the paid absences will bring it: status 1, the kind as TITEL, its own wage
// type; the default order is for components only.
TEST(LohnExportText, ACreditCarriesItsKindAsTitleAndKeepsItsWageType)
{
    TLohnExportZeile work;
    work.personalNr = 12;
    work.name = u"Müller"_s;
    work.datum = QDate(2026, 2, 3);
    work.status = 1;
    work.stunden = QTime(7, 30);
    // Copying the work row keeps employee and day equal, so the differences in the output come
    // from the fields set below.
    TLohnExportZeile vacation = work;
    // The kind of the row decides about the default order: as a credit it keeps an empty AUFTRAG
    // although an order is given.
    vacation.art = TExportArt::Gutschrift;
    vacation.lohnart = 300;
    vacation.laName = u"Urlaub bezahlt"_s;
    vacation.titel = u"Urlaub"_s;
    vacation.stunden = QTime(8, 0);
    TLohnExportZeile unmapped = vacation;
    // A null wage type, unlike the missing order, is filled from the defaults, so this row is
    // written with 20 and "Montage".
    unmapped.lohnart = QVariant();
    unmapped.laName.clear();
    unmapped.titel = u"Krank"_s;
    TLohnExportVorgaben vorgaben;
    vorgaben.mitStandardLohnart = true;
    vorgaben.standardLohnartNr = 20;
    vorgaben.standardLohnartName = u"Montage"_s;
    vorgaben.mitStandardAuftrag = true;
    vorgaben.standardAuftrag = u"9000"_s;
    const QList<QByteArray> lines = LohnExportText({work, vacation, unmapped}, vorgaben).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].toStdString(), "\"12\";\"M\xfcller\";\"\";\"03.02.2026\";\"20\";\"Montage\";\"9000\";\"9000\";\"1\";\"07:30:00\"\r");
    EXPECT_EQ(lines[2].toStdString(), "\"12\";\"M\xfcller\";\"\";\"03.02.2026\";\"300\";\"Urlaub bezahlt\";\"\";\"Urlaub\";\"1\";\"08:00:00\"\r");
    EXPECT_EQ(lines[3].toStdString(), "\"12\";\"M\xfcller\";\"\";\"03.02.2026\";\"20\";\"Montage\";\"\";\"Krank\";\"1\";\"08:00:00\"\r");
    const TExportSumme summe = LohnExportSumme({work, vacation, unmapped});
    // In minutes: work is 7:30 = 450, the two credits are 2 x 8:00 = 960, and paid time is their
    // sum. The credit without wage type counts as well.
    EXPECT_EQ(summe.arbeit, 450);
    EXPECT_EQ(summe.abwesenheit, 960);
    EXPECT_EQ(summe.Bezahlt(), 1410);
}

TEST(InsertGutschriften, ACreditGoesBehindTheRowsOfItsEmployeeAndDay)
{
    using Row = std::pair<int, QDate>;  // employee, day
    const QDate d1(2026, 2, 2), d2(2026, 2, 3), d3(2026, 2, 4);
    // The rows are sorted by employee and then by day. Employee 2 has no row at all and employee 3
    // none on d3.
    QList<Row> rows{{1, d1}, {1, d2}, {1, d3}, {3, d1}};
    const auto credit = [](int employee, const QDate& day) {
        TExportGutschrift c;
        c.maId = employee;
        c.datum = day;
        return c;
    };
    const auto make = [](const TExportGutschrift& c) { return Row{-c.maId, c.datum}; };  // negative: a credit
    // The credits are handed over unsorted. The key function strips the sign, so an inserted
    // credit has the same key as a row of its employee and day.
    InsertGutschriften(rows, {credit(1, d2), credit(2, d1), credit(3, d3), credit(1, d1)},
                       [&](const Row& r) { return Row{std::abs(r.first), r.second}; }, make);
    // A credit without a row of its own still finds its place: employee 2 lands between 1 and 3,
    // and the d3 credit of employee 3 follows his d1 row.
    EXPECT_EQ(rows, (QList<Row>{{1, d1}, {-1, d1}, {1, d2}, {-1, d2}, {1, d3}, {-2, d1}, {3, d1}, {-3, d3}}));
}

TEST(XmlArbeitsstunden, EachEmployeesRunningTotalPerWageTypeIsExactToTheMinute)
{
    struct Piece
    {
        int employee;
        QVariant wageType;
        int minutes;
    };
    const auto rowsOf = [](const QList<Piece>& pieces) {
        QList<TXmlExportZeile> rows;
        for (const Piece& p : pieces) {
            TXmlExportZeile r;
            r.maId = p.employee;
            r.lohnart = p.wageType;
            // QTime takes hours and minutes apart, so 476 minutes become 7:56.
            r.stunden = QTime(p.minutes / 60, p.minutes % 60);
            rows << r;
        }
        return rows;
    };
    // The pieces of employee 2 and of no wage type stand between those of employee 1 on 100, so
    // the running totals must be kept apart by employee and wage type rather than reset at each
    // change.
    const QList<Piece> pieces{{1, 100, 20}, {1, 100, 20}, {2, 100, 10}, {1, QVariant(), 20}, {1, 100, 20}, {1, 100, 476}};
    // Employee 1 on 100 has 0:20, 0:40, 1:00 and 8:56 so far, rounded 0,33 0,67 1,00 8,93:
    // each row is the step between two of them.
    EXPECT_EQ(XmlArbeitsstunden(rowsOf(pieces), {}),
              (QStringList{u"0,33"_s, u"0,34"_s, u"0,17"_s, u"0,33"_s, u"0,33"_s, u"7,93"_s}));
    // The default wage type 100 puts the row without one into the same total: 1:20 after the
    // fifth row (1,33), 9:16 after the last (9,27).
    EXPECT_EQ(XmlArbeitsstunden(rowsOf(pieces), 100),
              (QStringList{u"0,33"_s, u"0,34"_s, u"0,17"_s, u"0,33"_s, u"0,33"_s, u"7,94"_s}));
    // Sixty rows of one minute are one hour, not sixty times 0,02.
    QList<Piece> minutes;
    // The rounded totals run 0,02, 0,03, 0,05 and so on up to 1,00, and each row is the step
    // between two of them. Rounding each minute alone would give 60 x 0,02 = 1,20.
    for (int i = 0; i < 60; ++i)
        minutes << Piece{1, 100, 1};
    double sum = 0;
    // The texts carry a decimal comma, which the German locale parses.
    for (const QString& text : XmlArbeitsstunden(rowsOf(minutes), {}))
        sum += QLocale(QLocale::German).toDouble(text);
    // The steps are not exact as binary fractions, so their sum is compared with a tolerance.
    EXPECT_NEAR(sum, 1.0, 1e-9);
}

TEST(Arbeitsstunden, HoursWithTwoDecimalsAndSecondsDropped)
{
    EXPECT_EQ(ArbeitsstundenText(QTime(7, 30, 0)), u"7,50"_s);
    // 20/60 gives 0,33; with the 40 seconds it would be 0,34.
    EXPECT_EQ(ArbeitsstundenText(QTime(0, 20, 40)), u"0,33"_s);
    // 1439/60 gives 23,98. Rounding the seconds up instead would reach 24,00.
    EXPECT_EQ(ArbeitsstundenText(QTime(23, 59, 59)), u"23,98"_s);
}

} // namespace
