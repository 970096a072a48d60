// The two payroll exports over a fixture month: the text file line by line and the XML
// document as a whole, with umlauts, a leaver, a night shift, components without wage type or
// order, durations that round, grouping, export numbers and the employee choice.

#include "tests/exchange/payrollfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace payroll_fixture;

using PayrollExport = PayrollMonth;

TEST_F(PayrollExport, TheTextFileHasTheHeaderAndOneQuotedLatin1LinePerComponentWithATime)
{
    const QByteArray text = LohnExportText(textRows(), {});
    const QByteArray expected =
        "\"PERSONALNR\";\"NAME\";\"VORNAME\";\"DATUM\";\"LOHNART\";\"LANAME\";\"AUFTRAG\";\"TITEL\";\"STATUS\";\"STUNDEN\"\r\n"
        "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"100\";\"Normalstunden\";\"4711\";\"4711\";\"1\";\"07:30:00\"\r\n"
        "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"\";\"\";\"\";\"\";\"1\";\"00:20:40\"\r\n"
        "\"7\";\"O\"Brien\";\"Anna\";\"04.02.2026\";\"101\";\"Nachtzuschlag\";\"\xd6l\";\"\xd6l\";\"2\";\"06:00:00\"\r\n"
        "\"7\";\"O\"Brien\";\"Anna\";\"04.02.2026\";\"101\";\"Nachtzuschlag\";\"\xd6l\";\"\xd6l\";\"1\";\"01:59:00\"\r\n"
        "\"30\";\"Wei\xdf\";\"G\xfcl\";\"05.02.2026\";\"100\";\"Normalstunden\";\"A\";\"A\";\"1\";\"02:30:00\"\r\n"
        "\"30\";\"Wei\xdf\";\"G\xfcl\";\"05.02.2026\";\"100\";\"Normalstunden\";\"A\";\"A\";\"1\";\"01:45:20\"\r\n";
    // Per employee and day by the begin of the component; every status is written.
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(PayrollExport, DefaultsStandInOnlyForAMissingWageTypeOrOrder)
{
    TLohnExportVorgaben vorgaben;
    vorgaben.mitStandardLohnart = true;
    QString name;
    ASSERT_TRUE(ReadWageType(t.data->Sql, 120, vorgaben.standardLohnartNr, name));
    vorgaben.standardLohnartName = name;
    vorgaben.mitStandardAuftrag = true;
    vorgaben.standardAuftrag = u"9000"_s;
    const QList<QByteArray> lines = LohnExportText(textRows(), vorgaben).split('\n');
    EXPECT_EQ(lines[1].toStdString(),
              "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"100\";\"Normalstunden\";\"4711\";\"4711\";\"1\";\"07:30:00\"\r");
    EXPECT_EQ(lines[2].toStdString(),
              "\"12\";\"M\xfcller\";\"J\xfcrgen\";\"03.02.2026\";\"20\";\"Montage\";\"9000\";\"9000\";\"1\";\"00:20:40\"\r");

    vorgaben.standardAuftrag = u"  "_s;  // a blank order field replaces nothing
    EXPECT_TRUE(LohnExportText(textRows(), vorgaben).split('\n')[2].contains("\"Montage\";\"\";\"\";"));
}

TEST_F(PayrollExport, TheFileIsReplacedOnlyWhenItIsComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Export.txt"_s);
    ASSERT_EQ(WriteFileAtomically(path, "alt"), QString());
    EXPECT_EQ(WriteFileAtomically(dir.filePath(u"fehlt/Export.txt"_s), "neu").isEmpty(), false);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString refused = WriteFileAtomically(path, "neu");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!refused.isEmpty()) {  // root may write anyway
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "alt") << "last month's file is still whole";
    }
}

TEST_F(PayrollExport, TheXmlDocumentCarriesOneBewegdatenPerRowInIso885915)
{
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
    const QString doc = xml(choice, true);
    EXPECT_TRUE(doc.contains(u"<Tallwerk Version=\"4\">"_s));
    EXPECT_TRUE(doc.contains(u"<Lohnart>9101</Lohnart>"_s)) << "the export number where one is set";
    EXPECT_TRUE(doc.contains(u"<Arbeitsstunden>4,25</Arbeitsstunden>"_s)) << "02:30:00 + 01:45:20 summed";
    EXPECT_TRUE(doc.contains(u"<Kostentraeger>T2</Kostentraeger>"_s));
    EXPECT_EQ(doc.count(u"<Bewegdaten>"_s), 4);

    QList<TXmlExportZeile> rows;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, rows));
    const auto summed = std::find_if(rows.begin(), rows.end(), [](const TXmlExportZeile& r) { return r.personalNr == 30; });
    ASSERT_NE(summed, rows.end());
    EXPECT_EQ(summed->stunden, QTime(4, 15, 20));
}

TEST_F(PayrollExport, TheEmployeeChoiceKeepsThoseWhoLeftAndNoneMarkedExportsNothing)
{
    TXmlExportAuswahl choice = february();
    choice.excluded = {1};  // Müller unmarked; O"Brien who left is not offered and stays
    const QString doc = xml(choice);
    EXPECT_FALSE(doc.contains(u"<Personalnummer>12<"_s));
    EXPECT_TRUE(doc.contains(u"<Personalnummer>7<"_s));
    EXPECT_TRUE(doc.contains(u"<Personalnummer>30<"_s));

    choice.noneMarked = true;
    QList<TXmlExportZeile> rows;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, rows));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(PayrollExport, TheDefaultWageTypeStandsInForNoneButAZeroStaysWithoutOne)
{
    t.exec(u"UPDATE LOHNARTEN SET LA_NR = 0 WHERE LA_ID = 100"_s);
    QString doc = xml(february());
    EXPECT_TRUE(doc.contains(u"<Lohnart>0</Lohnart>"_s));
    doc = xml(february(), false, 20);
    EXPECT_FALSE(doc.contains(u"<Lohnart>0</Lohnart>"_s));
    EXPECT_EQ(doc.count(u"<Lohnart>20</Lohnart>"_s), 4) << "three rows with 0 and the one without a wage type";
}

TEST(Arbeitsstunden, HoursWithTwoDecimalsAndSecondsDropped)
{
    EXPECT_EQ(ArbeitsstundenText(QTime(7, 30, 0)), u"7,50"_s);
    EXPECT_EQ(ArbeitsstundenText(QTime(0, 20, 40)), u"0,33"_s);
    EXPECT_EQ(ArbeitsstundenText(QTime(23, 59, 59)), u"23,98"_s);
}

} // namespace
