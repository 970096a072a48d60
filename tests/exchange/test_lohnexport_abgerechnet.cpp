// Both payroll files of an evaluated week, byte for byte: a day with a lump-sum break, a day
// with a booked break, and an employee with a quote in the name. The work rows pay exactly
// the evaluated actual time. The days after them bring what absences and holidays credit:
// under the wage type their kind names, nothing for a kind that names none, and without wage
// type, named before anything is written, when the wage type has been deleted since.

#include "exchange/batchexport.h"
#include "exchange/exportgutschrift.h"
#include "exchange/exportpruefung.h"
#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"
#include "masterdata/basiswerte.h"
#include "tests/support/abrechenlauffixture.h"

#include <QFile>

using namespace evaluation_fixture;

namespace {

const QByteArray kHeader =
    "\"PERSONALNR\";\"NAME\";\"VORNAME\";\"DATUM\";\"LOHNART\";\"LANAME\";\"AUFTRAG\";\"TITEL\";\"STATUS\";\"STUNDEN\"\r\n";
// The two worked days of O"Brien.
const QByteArray kWorkedDays =
    "\"7\";\"O\"\"Brien\";\"Anna\";\"05.03.2024\";\"12\";\"Normalstunden\";\"\";\"\";\"1\";\"06:30:00\"\r\n"
    "\"7\";\"O\"\"Brien\";\"Anna\";\"05.03.2024\";\"\";\"\";\"\";\"\";\"3\";\"00:30:00\"\r\n"
    "\"7\";\"O\"\"Brien\";\"Anna\";\"06.03.2024\";\"12\";\"Normalstunden\";\"\";\"\";\"1\";\"04:00:00\"\r\n"
    "\"7\";\"O\"\"Brien\";\"Anna\";\"06.03.2024\";\"\";\"\";\"\";\"\";\"2\";\"00:30:00\"\r\n"
    "\"7\";\"O\"\"Brien\";\"Anna\";\"06.03.2024\";\"12\";\"Normalstunden\";\"\";\"\";\"1\";\"03:30:00\"\r\n";

QString movement(const char* day, const char* wageType, const char* hours)
{
    QString text = u"  <Bewegdaten>\n    <Personalnummer>7</Personalnummer>\n    <Anfangsdatum>%1</Anfangsdatum>\n"
                   "    <Enddatum>%1</Enddatum>\n"_s.arg(QString::fromLatin1(day));
    if (*wageType)
        text += u"    <Lohnart>%1</Lohnart>\n"_s.arg(QString::fromLatin1(wageType));
    return text + u"    <Arbeitsstunden>%1</Arbeitsstunden>\n  </Bewegdaten>\n"_s.arg(QString::fromLatin1(hours));
}

QString document(const QString& movements)
{
    return u"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<Tallwerk Version=\"3\">\n"_s + movements
           + u"</Tallwerk>\n"_s;
}

const QString kWorkedMovements =
    movement("05.03.2024", "12", "6,50") + movement("06.03.2024", "12", "4,00") + movement("06.03.2024", "12", "3,50");

class LohnExportAbgerechnet : public Abrechenlauf
{
protected:
    static constexpr int kSick = 300, kCourse = 301, kVacation = 302;  // ANWABW_ID
    static constexpr int kSickPay = 30, kHolidayPay = 40, kVacationPay = 50;  // LA_ID = LA_NR

    // O"Brien works Tuesday and Wednesday (a lump-sum break, a booked break).
    int workedDays()
    {
        const int employee = addEmployee(addModel(target(8) + lumpSums()), {u"MA_STANDARDLOHNARTID"_s, 12});
        exec(u"UPDATE MITARBEITER SET MA_NR = 7, MA_NAME = 'O\"Brien', MA_VNAME = 'Anna' WHERE MA_ID = ?"_s, {employee});
        bookAll(employee, "08:00 kommt | 15:00 geht | +1 08:00 kommt | +1 12:00 inPause | +1 12:30 ausPause | +1 16:00 geht");
        return employee;
    }

    // After the worked days: sick on Thursday, Friday the holiday "Frauentag", a course of
    // an unpaid-for kind on Monday and a day of the vacation window (no kind) on Tuesday.
    void absentDays(int employee)
    {
        kind(kSick, u"Krank \"AU\""_s, TAbwesenheitsklasse::Krankheit);
        kind(kCourse, u"Schulung"_s, TAbwesenheitsklasse::SonstigeBezahlt);
        kind(kVacation, u"Urlaub"_s, TAbwesenheitsklasse::Urlaub);
        holiday(kLast.addDays(-4), u"Frauentag"_s);
        t.data->CreateYearCalendar(employee, 2024);
        mark(employee, kDay.addDays(2), u"MIKAL_ABW = %1"_s.arg(kSick));
        mark(employee, kDay.addDays(6), u"MIKAL_ABW = %1"_s.arg(kCourse));
        mark(employee, kLast, u"MIKAL_UIST = 1"_s);
        insert(u"LOHNARTEN"_s, {u"LA_ID"_s, kSickPay, u"LA_NR"_s, kSickPay, u"LA_NAME"_s, u"Lohnfortzahlung"_s});
        insert(u"LOHNARTEN"_s, {u"LA_ID"_s, kHolidayPay, u"LA_NR"_s, kHolidayPay, u"LA_NAME"_s, u"Feiertagslohn"_s});
        insert(u"LOHNARTEN"_s, {u"LA_ID"_s, kVacationPay, u"LA_NR"_s, kVacationPay, u"LA_NAME"_s, u"Urlaubsentgelt"_s});
    }

    // What the clerk chooses: the sick and the vacation kind name their wage types, the base
    // values the holidays'; the course names none.
    void mapKindsAndHolidays()
    {
        exec(u"UPDATE ANWESABW SET ANWABW_LAID = ? WHERE ANWABW_ID = ?"_s, {kSickPay, kSick});
        exec(u"UPDATE ANWESABW SET ANWABW_LAID = ? WHERE ANWABW_ID = ?"_s, {kVacationPay, kVacation});
        TBasisWerte values = ReadBasisWerte(*t.data);
        values.feiertagLohnart = kHolidayPay;
        ASSERT_TRUE(WriteBasisWerte(*t.data, values));
    }

    void kind(int id, const QString& name, TAbwesenheitsklasse klasse)
    {
        insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, id, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, name,
                               u"ANWABW_VRMODE"_s, static_cast<int>(klasse)});
    }
    void mark(int employee, const QDate& day, const QString& assignment)
    {
        exec(u"UPDATE MIKAL SET "_s + assignment + u" WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {employee, day});
    }

    QByteArray textFile()
    {
        QList<TLohnExportZeile> rows;
        EXPECT_TRUE(ReadLohnExportRows(t.data->Sql, kDay, kLast, rows));
        return LohnExportText(rows, {});
    }
    QString xmlFile()
    {
        TXmlExportAuswahl choice;
        choice.first = kDay;
        choice.last = kLast;
        QList<TXmlExportZeile> rows;
        EXPECT_TRUE(ReadXmlExportRows(t.data->Sql, choice, rows));
        return QString::fromLatin1(XmlExportDocument(rows, false, {}));
    }

    const QDate kLast = kDay.addDays(7);  // the Tuesday after
};

TEST_F(LohnExportAbgerechnet, ALumpSumDayAndAQuotedNameInBothFiles)
{
    const int employee = workedDays();
    evaluate(employee, kDay, kDay.addDays(1));

    QList<TLohnExportZeile> text;
    ASSERT_TRUE(ReadLohnExportRows(t.data->Sql, kDay, kDay.addDays(1), text));
    EXPECT_EQ(LohnExportText(text, {}).toStdString(), (kHeader + kWorkedDays).toStdString());

    TXmlExportAuswahl choice;
    choice.first = kDay;
    choice.last = kDay.addDays(1);
    QList<TXmlExportZeile> xml;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, xml));
    EXPECT_EQ(QString::fromLatin1(XmlExportDocument(xml, false, {})).toStdString(), document(kWorkedMovements).toStdString());

    const int evaluated = rows(u"SELECT SUM(MIKAL_IST) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE BETWEEN ? AND ?"_s,
                               {employee, kDay, kDay.addDays(1)})[0][0].toInt();
    EXPECT_EQ(evaluated, 390 + 450);
    EXPECT_EQ(LohnExportSumme(text).arbeit, evaluated);
    EXPECT_EQ(LohnExportSumme(text).pausen, 60);
    EXPECT_EQ(XmlExportSumme(xml).arbeit, evaluated);
}

// A firm that maps nothing gets the files it got before absences and holidays could be paid.
TEST_F(LohnExportAbgerechnet, WithoutWageTypesAbsencesAndHolidaysLeaveBothFilesAsTheyWere)
{
    const int employee = workedDays();
    absentDays(employee);
    evaluate(employee, kDay, kLast);
    ASSERT_EQ(rows(u"SELECT SUM(MIKAL_URLGUT + MIKAL_ABWGUT + MIKAL_FTGUT) FROM MIKAL WHERE MIKAL_MAID = ?"_s,
                   {employee})[0][0].toInt(),
              4 * 480)
        << "the four days are credited all the same";

    EXPECT_EQ(textFile().toStdString(), (kHeader + kWorkedDays).toStdString());
    EXPECT_EQ(xmlFile().toStdString(), document(kWorkedMovements).toStdString());
}

TEST_F(LohnExportAbgerechnet, AMappedAbsenceKindVacationAndAHolidayInBothFiles)
{
    const int employee = workedDays();
    absentDays(employee);
    mapKindsAndHolidays();
    evaluate(employee, kDay, kLast);

    // Status 1 and the kind as TITEL (its quotes doubled); the holiday by its name; nothing
    // for the course, whose kind names no wage type.
    const QByteArray credits =
        "\"7\";\"O\"\"Brien\";\"Anna\";\"07.03.2024\";\"30\";\"Lohnfortzahlung\";\"\";\"Krank \"\"AU\"\"\";\"1\";\"08:00:00\"\r\n"
        "\"7\";\"O\"\"Brien\";\"Anna\";\"08.03.2024\";\"40\";\"Feiertagslohn\";\"\";\"Frauentag\";\"1\";\"08:00:00\"\r\n"
        "\"7\";\"O\"\"Brien\";\"Anna\";\"12.03.2024\";\"50\";\"Urlaubsentgelt\";\"\";\"Urlaub\";\"1\";\"08:00:00\"\r\n";
    EXPECT_EQ(textFile().toStdString(), (kHeader + kWorkedDays + credits).toStdString());
    EXPECT_EQ(xmlFile().toStdString(),
              document(kWorkedMovements + movement("07.03.2024", "30", "8,00") + movement("08.03.2024", "40", "8,00")
                       + movement("12.03.2024", "50", "8,00"))
                  .toStdString());

    QList<TLohnExportZeile> rows;
    ASSERT_TRUE(ReadLohnExportRows(t.data->Sql, kDay, kLast, rows));
    const TExportSumme summe = LohnExportSumme(rows);
    EXPECT_EQ(summe.arbeit, 390 + 450);
    EXPECT_EQ(summe.abwesenheit, 3 * 480);
}

// A wage type deleted after a kind or the holidays named it: the export stops and names the
// kind until forced, then writes the hours without wage type.
TEST_F(LohnExportAbgerechnet, ADeletedWageTypeIsNamedAndItsHoursGoWithoutOne)
{
    const int employee = workedDays();
    absentDays(employee);
    mapKindsAndHolidays();
    evaluate(employee, kDay, kLast);
    exec(u"DELETE FROM LOHNARTEN WHERE LA_ID IN (?, ?)"_s, {kSickPay, kHolidayPay});

    QList<TExportGutschrift> credits;
    ASSERT_TRUE(ReadExportGutschriften(t.data->Sql, kDay, kLast, credits));
    EXPECT_EQ(KindsWithoutWageType(credits), (QStringList{u"Krank \"AU\""_s, u"Feiertage"_s}));
    QString objections;
    ASSERT_TRUE(ReadExportEinwaende(t.data->Sql, kDay, kLast, {}, objections));
    EXPECT_EQ(objections.toStdString(), KindsWithoutWageTypeText({u"Krank \"AU\""_s, u"Feiertage"_s}).toStdString());
    EXPECT_TRUE(objections.contains(u"\"Krank \"AU\"\", \"Feiertage\""_s)) << objections.toStdString();
    ASSERT_TRUE(ReadExportEinwaende(t.data->Sql, kDay, kLast, {employee}, objections));
    EXPECT_TRUE(objections.isEmpty()) << "an employee not exported is not asked about";

    const QString path = t.home.filePath(u"Export.txt"_s);
    const TExportRun stopped = ExportLohnText(*t.data, kDay, kLast, path, false);
    EXPECT_EQ(stopped.outcome, TExportRun::Outcome::Unchecked);
    EXPECT_TRUE(stopped.message.contains(u"\"Krank \"AU\"\""_s)) << stopped.message.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    const TExportRun forced = ExportLohnText(*t.data, kDay, kLast, path, true);
    ASSERT_EQ(forced.outcome, TExportRun::Outcome::Written) << forced.message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray creditLines =
        "\"7\";\"O\"\"Brien\";\"Anna\";\"07.03.2024\";\"\";\"\";\"\";\"Krank \"\"AU\"\"\";\"1\";\"08:00:00\"\r\n"
        "\"7\";\"O\"\"Brien\";\"Anna\";\"08.03.2024\";\"\";\"\";\"\";\"Frauentag\";\"1\";\"08:00:00\"\r\n"
        "\"7\";\"O\"\"Brien\";\"Anna\";\"12.03.2024\";\"50\";\"Urlaubsentgelt\";\"\";\"Urlaub\";\"1\";\"08:00:00\"\r\n";
    EXPECT_EQ(file.readAll().toStdString(), (kHeader + kWorkedDays + creditLines).toStdString());
    EXPECT_EQ(xmlFile().toStdString(),
              document(kWorkedMovements + movement("07.03.2024", "", "8,00") + movement("08.03.2024", "", "8,00")
                       + movement("12.03.2024", "50", "8,00"))
                  .toStdString());
}

} // namespace
