/*
 * Inserts employees, wage types and time components into the test database and hands tests what
 * the export readers make of them. SetUp() adds all components before it walks m_componentDays,
 * because component() only collects the employee and day pairs there, and evaluatedDay() then
 * turns each pair into a booking and a calendar row. textRows() and xml() read over the same
 * connection and report a failed read as a failed expectation with the collected messages.
 */
#pragma once

// A February of three employees for the payroll exports: umlauts and a quote in the names,
// one who left, a night shift, components without wage type or order, durations that round
// (07:30:00, 00:20:40), two components that sum up, one without time and one of March. Each
// day with components has its booking and was evaluated after it, so the check before an
// export finds nothing.

#include "exchange/lohnexport.h"
#include "exchange/xmlexport.h"
#include "tests/support/testdata.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace payroll_fixture {

using namespace Qt::Literals::StringLiterals;

const QDate kFirst(2026, 2, 1);
const QDate kLast(2026, 2, 28);

class PayrollMonth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ids and numbers sort differently: ids 1, 2, 3 carry the numbers 12, 7, 30, so an export
        // that mixes up MA_ID and MA_NR gives itself away.
        employee(1, 12, u"Müller"_s, u"Jürgen"_s, 0);
        employee(2, 7, u"O\"Brien"_s, u"Anna"_s, 1);  // left in February; a quote in the name
        employee(3, 30, u"Weiß"_s, u"Gül"_s, 0);
        // LA_EXPORTNR comes in three forms: zero here, 9101 for the next wage type, and not set at
        // all for the last, which no component below uses.
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 100, u"LA_NR"_s, 100, u"LA_NAME"_s, u"Normalstunden"_s, u"LA_EXPORTNR"_s, 0});
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 101, u"LA_NR"_s, 101, u"LA_NAME"_s, u"Nachtzuschlag"_s, u"LA_EXPORTNR"_s, 9101});
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 120, u"LA_NR"_s, 20, u"LA_NAME"_s, u"Montage"_s});
        component(11, 1, QDate(2026, 2, 3), "07:00", "14:30", "07:30:00", 100, u"4711"_s, u"K1"_s, u"T1"_s);
        // ZEIT holds 00:20:40 although begin and end lie 20 minutes apart, so a duration computed
        // from the two times would miss the seconds.
        component(12, 1, QDate(2026, 2, 3), "14:30", "14:50", "00:20:40", QVariant(), QString(), u"K1"_s, QString());
        component(13, 2, QDate(2026, 2, 4), "22:00", "23:59", "01:59:00", 101, u"Öl"_s, QString(), QString());
        component(14, 2, QDate(2026, 2, 4), "00:00", "06:00", "06:00:00", 101, u"Öl"_s, QString(), QString(), 2);
        component(15, 3, QDate(2026, 2, 5), "08:00", "10:30", "02:30:00", 100, u"A"_s, u"K2"_s, u"T2"_s);
        // Agrees with component 15 in employee, day, wage type, order, KST and KTR; together they
        // make 02:30:00 + 01:45:20 = 04:15:20.
        component(16, 3, QDate(2026, 2, 5), "11:00", "12:45", "01:45:20", 100, u"A"_s, u"K2"_s, u"T2"_s);
        component(17, 3, QDate(2026, 2, 6), "08:00", "08:00", "00:00:00", 100, u"A"_s, u"K2"_s, u"T2"_s);  // no time
        component(18, 3, QDate(2026, 3, 2), "08:00", "16:00", "08:00:00", 100, u"A"_s, u"K2"_s, u"T2"_s);  // next month
        // The set holds a day once however many components it has: the eight above give five
        // pairs, hence the bookings 900 to 904.
        for (const auto& [employee, day] : m_componentDays)
            evaluatedDay(employee, day);
    }

    // A booking of the day and the day's calendar row as the evaluation writes it.
    void evaluatedDay(int employee, const QDate& day)
    {
        t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, m_nextBooking++, u"ZS_MAID"_s, employee, u"ZS_ART"_s, 1, u"ZS_STAT"_s, 0,
                               u"ZS_BUTIME"_s, QDateTime(day, QTime(8, 0)), u"ZS_BUDATE"_s, day});
        // A second call for the same day adds another booking but no second calendar row.
        if (t.rows(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {employee, day})[0][0].toInt() == 0)
            t.insert(u"MIKAL"_s, {u"MIKAL_DATE"_s, day, u"MIKAL_MONAT"_s, day.month(), u"MIKAL_JAHR"_s, day.year(),
                                  u"MIKAL_MAID"_s, employee, u"MIKAL_STATUS"_s, 0, u"MIKAL_WMODID"_s, 1});
    }

    void employee(int id, int number, const QString& name, const QString& first, int left)
    {
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, number, u"MA_NAME"_s, name, u"MA_VNAME"_s, first,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, left});
    }
    void component(int id, int employee, const QDate& day, const char* from, const char* to, const char* time,
                   const QVariant& wageType, const QString& order, const QString& kst, const QString& ktr, int status = 1)
    {
        // A component that a test adds after SetUp() is only noted here; its day gets a booking
        // only if the test calls evaluatedDay() itself.
        m_componentDays.insert({employee, day});
        const QTime begin = QTime::fromString(QString::fromLatin1(from), u"HH:mm"_s);
        const QTime end = QTime::fromString(QString::fromLatin1(to), u"HH:mm"_s);
        // A null string is stored as NULL, an empty but non-null one as it is. Both times use the
        // same day, so work past midnight has to be given as two components.
        t.insert(u"ZBKOMP"_s, {u"ID"_s, id, u"MAID"_s, employee, u"DATUM"_s, day, u"ZEIT"_s,
                               QTime::fromString(QString::fromLatin1(time), u"HH:mm:ss"_s), u"LAID"_s, wageType,
                               u"AUFTRAG"_s, order.isNull() ? QVariant() : QVariant(order), u"KST"_s,
                               kst.isNull() ? QVariant() : QVariant(kst), u"KTR"_s, ktr.isNull() ? QVariant() : QVariant(ktr),
                               u"STATUS"_s, status, u"BEGIN_ZEIT"_s, QDateTime(day, begin), u"ENDE_ZEIT"_s,
                               QDateTime(day, end)});
    }
    QList<TLohnExportZeile> textRows()
    {
        QList<TLohnExportZeile> rows;
        EXPECT_TRUE(ReadLohnExportRows(t.data->Sql, kFirst, kLast, rows)) << t.msgs.texts().join(u'\n').toStdString();
        return rows;
    }
    QString xml(const TXmlExportAuswahl& choice, bool version4 = false, const QVariant& defaultWageType = {})
    {
        QList<TXmlExportZeile> rows;
        EXPECT_TRUE(ReadXmlExportRows(t.data->Sql, choice, rows)) << t.msgs.texts().join(u'\n').toStdString();
        // Turns each byte into one character, so umlauts compare correctly only as long as the
        // document is written in Latin-1.
        return QString::fromLatin1(XmlExportDocument(rows, version4, defaultWageType));
    }
    static TXmlExportAuswahl february()
    {
        TXmlExportAuswahl choice;
        choice.first = kFirst;
        choice.last = kLast;
        return choice;
    }

    testing_support::TestData t;
    std::set<std::pair<int, QDate>> m_componentDays;
    // Next ZS_ID; googletest builds a new fixture object for each test, so the count starts at 900
    // again every time.
    int m_nextBooking = 900;
};

} // namespace payroll_fixture
