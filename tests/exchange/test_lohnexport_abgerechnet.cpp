// Both payroll files of an evaluated week, byte for byte: a day with a lump-sum break, a day
// with a booked break, and an employee with a quote in the name. The work rows pay exactly
// the evaluated actual time.

#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"
#include "tests/support/abrechenlauffixture.h"

using namespace evaluation_fixture;

namespace {

using LohnExportAbgerechnet = Abrechenlauf;

TEST_F(LohnExportAbgerechnet, ALumpSumDayAndAQuotedNameInBothFiles)
{
    const int employee = addEmployee(addModel(target(8) + lumpSums()), {u"MA_STANDARDLOHNARTID"_s, 12});
    exec(u"UPDATE MITARBEITER SET MA_NR = 7, MA_NAME = 'O\"Brien', MA_VNAME = 'Anna' WHERE MA_ID = ?"_s, {employee});
    bookAll(employee, "08:00 kommt | 15:00 geht | +1 08:00 kommt | +1 12:00 inPause | +1 12:30 ausPause | +1 16:00 geht");
    evaluate(employee, kDay, kDay.addDays(1));

    QList<TLohnExportZeile> text;
    ASSERT_TRUE(ReadLohnExportRows(t.data->Sql, kDay, kDay.addDays(1), text));
    EXPECT_EQ(LohnExportText(text, {}).toStdString(),
              "\"PERSONALNR\";\"NAME\";\"VORNAME\";\"DATUM\";\"LOHNART\";\"LANAME\";\"AUFTRAG\";\"TITEL\";\"STATUS\";\"STUNDEN\"\r\n"
              "\"7\";\"O\"\"Brien\";\"Anna\";\"05.03.2024\";\"12\";\"Normalstunden\";\"\";\"\";\"1\";\"06:30:00\"\r\n"
              "\"7\";\"O\"\"Brien\";\"Anna\";\"05.03.2024\";\"\";\"\";\"\";\"\";\"3\";\"00:30:00\"\r\n"
              "\"7\";\"O\"\"Brien\";\"Anna\";\"06.03.2024\";\"12\";\"Normalstunden\";\"\";\"\";\"1\";\"04:00:00\"\r\n"
              "\"7\";\"O\"\"Brien\";\"Anna\";\"06.03.2024\";\"\";\"\";\"\";\"\";\"2\";\"00:30:00\"\r\n"
              "\"7\";\"O\"\"Brien\";\"Anna\";\"06.03.2024\";\"12\";\"Normalstunden\";\"\";\"\";\"1\";\"03:30:00\"\r\n");

    TXmlExportAuswahl choice;
    choice.first = kDay;
    choice.last = kDay.addDays(1);
    QList<TXmlExportZeile> xml;
    ASSERT_TRUE(ReadXmlExportRows(t.data->Sql, choice, xml));
    const auto movement = [](const char* day, const char* hours) {
        return u"  <Bewegdaten>\n    <Personalnummer>7</Personalnummer>\n    <Anfangsdatum>%1</Anfangsdatum>\n"
               "    <Enddatum>%1</Enddatum>\n    <Lohnart>12</Lohnart>\n    <Arbeitsstunden>%2</Arbeitsstunden>\n"
               "  </Bewegdaten>\n"_s.arg(QString::fromLatin1(day), QString::fromLatin1(hours));
    };
    EXPECT_EQ(QString::fromLatin1(XmlExportDocument(xml, false, {})).toStdString(),
              (u"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<Tallwerk Version=\"3\">\n"_s
               + movement("05.03.2024", "6,50") + movement("06.03.2024", "4,00") + movement("06.03.2024", "3,50")
               + u"</Tallwerk>\n"_s)
                  .toStdString());

    const int evaluated = rows(u"SELECT SUM(MIKAL_IST) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE BETWEEN ? AND ?"_s,
                               {employee, kDay, kDay.addDays(1)})[0][0].toInt();
    EXPECT_EQ(evaluated, 390 + 450);
    EXPECT_EQ(LohnExportSumme(text).arbeit, evaluated);
    EXPECT_EQ(LohnExportSumme(text).pausen, 60);
    EXPECT_EQ(XmlExportSumme(xml).arbeit, evaluated);
}

} // namespace
