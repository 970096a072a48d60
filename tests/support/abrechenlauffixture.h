#pragma once

// The fixture of the evaluation run tests over a real database: bookings in ZEITBU, the
// week model and the employee's defaults in, the day values in MIKAL and the booking
// components in ZBKOMP out.
//
// Bookings are written as a small text: "[day] hh:mm kind" separated by "|", the day an
// offset from the period's first day such as +1. A calendar day is rendered as
// "ist=.. soll=.. ps=.. nacht=.. gleit=.. ue=.. sa=.. so=.. ft=.. begin-end", a component as
// "dd.MM begin-end ZEIT laN [au= kst= ktr=] stN" (begin and end with their date when it is
// not the component's date).

#include "database/fbstatement.h"
#include "database/timevalue.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "tests/support/bookingwords.h"
#include "tests/support/testdata.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <utility>

namespace evaluation_fixture {

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

const QDate kDay(2024, 3, 5);            // a Tuesday
const QDate kSaturday(2024, 3, 9);
const QDate kEasterSunday(2024, 3, 31);  // a holiday on a Sunday
const QDate kMayDay(2024, 5, 1);         // a holiday on a Wednesday

inline QString clockText(const QTime& t)
{
    return t.toString(t.second() != 0 ? u"hh:mm:ss"_s : u"hh:mm"_s);
}

// Week-model columns.
inline QVariantList target(double hours) { return {u"WMOD_TGSOLL"_s, hours}; }
inline QVariantList fixedBreak(QTime from, QTime to) { return {u"WMOD_FIXPAUSE1VON"_s, from, u"WMOD_FIXPAUSE1BIS"_s, to}; }
inline QVariantList lumpSums()
{
    return {u"WMOD_PAUPAUS1SCHWELL"_s, QTime(6, 0), u"WMOD_PAUPAUS1DAUER"_s, 30,
            u"WMOD_PAUPAUS2SCHWELL"_s, QTime(9, 0), u"WMOD_PAUPAUS2DAUER"_s, 15};
}
inline QVariantList night(QTime from, QTime to) { return {u"WMOD_NACHTBEG"_s, from, u"WMOD_NACHTEND"_s, to}; }
inline QVariantList window(const QVariant& from, const QVariant& to) { return {u"WMOD_SCHICHTVON"_s, from, u"WMOD_SCHICHTBIS"_s, to}; }


class Abrechenlauf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The holiday year is set up, so that no "holidays cannot be loaded" box comes.
        holiday(QDate(2024, 1, 1), u"Neujahr"_s);
        holiday(kEasterSunday, u"Ostersonntag"_s);
        holiday(kMayDay, u"Maifeiertag"_s);
        insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 12, u"LA_NR"_s, 12, u"LA_NAME"_s, u"Normalstunden"_s});
        insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 7, u"LA_NR"_s, 7, u"LA_NAME"_s, u"Montage"_s});
    }

    void exec(const QString& statement, const QVariantList& params = {}) { t.exec(statement, params); }
    QList<QVariantList> rows(const QString& statement, const QVariantList& params = {}) { return t.rows(statement, params); }
    void insert(const QString& table, const QVariantList& columnsAndValues) { t.insert(table, columnsAndValues); }

    void holiday(const QDate& d, const QString& name)
    {
        insert(u"FEIERTAG"_s, {u"FID"_s, m_nextId++, u"ART"_s, 1, u"JAHR"_s, d.year(), u"BEZ"_s, name, u"SORTDATE"_s,
                               QDateTime(d, QTime(0, 0)), u"DATUM"_s, d.toString(u"dd.MM.yyyy"_s), u"AKTIV"_s, 1,
                               u"URLAUB"_s, 0, u"KURZARB"_s, 0, u"UNBEZ"_s, 0});
    }

    // A week model valid since 2020; returns its name, its id in m_modelId.
    QString addModel(const QVariantList& columns)
    {
        m_modelId = m_nextId++;
        const QString name = u"WM%1"_s.arg(m_modelId);
        insert(u"WOCHENMOD"_s,
               QVariantList{u"WMOD_ID"_s, m_modelId, u"WMOD_NAME"_s, name, u"WMOD_BEG"_s, QDate(2020, 1, 1)} + columns);
        return name;
    }

    int addEmployee(const QString& modelName, const QVariantList& more = {})
    {
        const int id = m_nextId++;
        QVariantList columns{u"MA_ID"_s, id, u"MA_NAME"_s, u"Krause %1"_s.arg(id), u"MA_EINTDAT"_s, QDate(2020, 1, 1),
                             u"MA_WMOD"_s, modelName};
        if (!more.contains(u"MA_AUSGESCHIE"_s))
            columns << u"MA_AUSGESCHIE"_s << 0;
        insert(u"MITARBEITER"_s, columns + more);
        return id;
    }

    void book(int employee, const QDate& day, QTime time, int kind, const QVariantList& more = {})
    {
        insert(u"ZEITBU"_s, QVariantList{u"ZS_ID"_s, m_nextId++, u"ZS_MAID"_s, employee, u"ZS_ART"_s, kind,
                                         u"ZS_STAT"_s, 0, u"ZS_BUTIME"_s, QDateTime(day, time), u"ZS_BUDATE"_s, day}
                                + more);
    }
    // "08:00 kommt | +1 04:00 geht", days counted from `first`.
    void bookAll(int employee, const char* text, const QDate& first = kDay)
    {
        for (const QString& item : QString::fromLatin1(text).split(u'|', Qt::SkipEmptyParts)) {
            QStringList parts = item.simplified().split(u' ');
            int offset = 0;
            if (parts.size() == 3)
                offset = parts.takeFirst().toInt();
            const QTime time = QTime::fromString(parts.at(0), parts.at(0).size() > 5 ? u"hh:mm:ss"_s : u"hh:mm"_s);
            ASSERT_TRUE(time.isValid()) << item.toStdString();
            book(employee, first.addDays(offset), time, kindOf(parts.at(1)));
        }
    }

    void approveOvertime(int employee, const QDate& from, const QDate& to)
    {
        insert(u"UEBERST"_s, {u"UST_ID"_s, m_nextId++, u"UST_MAID"_s, employee, u"UST_BEG"_s, from, u"UST_END"_s, to});
    }

    // The stored bookings apart from their status code.
    QList<QVariantList> bookingRows(int employee)
    {
        return rows(u"SELECT ZS_ID, ZS_ART, ZS_BUTIME, ZS_BUDATE, ZS_LAID, ZS_AUFTRAG, ZS_KST, ZS_KTR FROM ZEITBU "
                    "WHERE ZS_MAID = ? ORDER BY ZS_ID"_s,
                    {employee});
    }

    // PrepareRun, EvaluateRun, WriteCalendar in one fresh run object; checks that no
    // message came and that the bookings were left as they were.
    void evaluate(int employee, const QDate& first, const QDate& last, QString* actualTotal = nullptr)
    {
        const QList<QVariantList> before = bookingRows(employee);
        t.msgs.clear();
        TZeitmodell model(t.data->Sql);
        TAbrechenlauf run(*t.data, model);
        run.PrepareRun(employee, first, last);
        run.EvaluateRun();
        run.WriteCalendar();
        if (actualTotal)
            *actualTotal = run.ActualTotalText();
        EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
        EXPECT_EQ(bookingRows(employee), before) << "the evaluation changed a booking";
    }

    static QString number(const QVariant& v) { return v.isNull() ? u"null"_s : QString::number(v.toInt()); }
    static QString timeOrNull(const QVariant& v) { return v.isNull() ? u"null"_s : v.toTime().toString(u"hh:mm:ss"_s); }

    QString day(int employee, const QDate& date)
    {
        const QList<QVariantList> r = rows(
            u"SELECT MIKAL_IST, MIKAL_SOLL, MIKAL_PSDAUER, MIKAL_NACHT, MIKAL_GLEIT, MIKAL_UEBERST, MIKAL_SA, MIKAL_SO, "
            "MIKAL_FEIERTG, MIKAL_BEG, MIKAL_END FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s,
            {employee, date});
        if (r.size() != 1)
            return u"%1 rows"_s.arg(r.size());
        const QVariantList& v = r.first();
        return u"ist=%1 soll=%2 ps=%3 nacht=%4 gleit=%5 ue=%6 sa=%7 so=%8 ft=%9 "_s.arg(
                   number(v[0]), number(v[1]), number(v[2]), number(v[3]), number(v[4]), number(v[5]), number(v[6]),
                   number(v[7]), number(v[8]))
            + timeOrNull(v[9]) + u'-' + timeOrNull(v[10]);
    }
    int modelIdWritten(int employee, const QDate& date)
    {
        return rows(u"SELECT MIKAL_WMODID FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {employee, date})
            .value(0)
            .value(0)
            .toInt();
    }

    static QString moment(const QVariant& v, const QDate& date)
    {
        const QDateTime dt = v.toDateTime();
        const QString time = clockText(dt.time());
        return dt.date() == date ? time : dt.date().toString(u"dd.MM"_s) + u' ' + time;
    }
    QStringList componentList(int employee)
    {
        QStringList out;
        for (const QVariantList& v :
             rows(u"SELECT DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, AUFTRAG, KST, KTR, STATUS FROM ZBKOMP "
                  "WHERE MAID = ? ORDER BY BEGIN_ZEIT, ID"_s,
                  {employee})) {
            const QDate date = v[0].toDate();
            QString s = date.toString(u"dd.MM"_s) + u' ' + moment(v[1], date) + u'-' + moment(v[2], date) + u' '
                        + v[3].toTime().toString(u"hh:mm:ss"_s) + u" la"_s + number(v[4]);
            if (!v[5].toString().isEmpty())
                s += u" au="_s + v[5].toString();
            if (!v[6].toString().isEmpty())
                s += u" kst="_s + v[6].toString();
            if (!v[7].toString().isEmpty())
                s += u" ktr="_s + v[7].toString();
            s += u" st"_s + number(v[8]);
            out << s;
        }
        return out;
    }
    std::string components(int employee) { return componentList(employee).join(u" | "_s).toStdString(); }

    TestData t;
    int m_nextId = 5000;
    int m_modelId = 0;
};


} // namespace evaluation_fixture
