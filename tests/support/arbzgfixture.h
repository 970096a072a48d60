/*
 * Turns short text into rows for a test database, each INSERT going through one callable that the
 * object holds. Text is parsed and dated in add, then passed as begin and end moments to addPiece,
 * which cuts it by date and writes it. Holidays and components draw their ids from one shared
 * counter, while employees bring their own.
 */
#pragma once

// Evaluated components written straight into ZBKOMP from a short text, for the tests of the
// working-time law check: "04.03. 08:00-12:00 | 04.03. 12:00-12:30 P | 04.03. 12:30-14:00"
// (work, a break marked P, work). An end at or before the begin lies on the next day; a
// piece over midnight is stored as two components, one per date, as the evaluation does.

#include "database/fbstatement.h"
#include "database/fbtransaction.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace testing_support {

class ArbZgComponents
{
public:
    using Exec = std::function<void(const QString&, const QVariantList&)>;

    ArbZgComponents(Exec exec, int year) : m_exec(std::move(exec)), m_year(year) {}
    // The lambda keeps a reference to the transaction, so the transaction must outlive this
    // object; committing is left to the caller.
    ArbZgComponents(db::FbTransaction& tr, int year)
        : ArbZgComponents([&tr](const QString& sql, const QVariantList& params) { db::execSql(tr, sql, params); }, year)
    {
    }

    void addEmployee(int id, int number, const QString& name, const QString& firstName = QStringLiteral("Eva"))
    {
        m_exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_VNAME, MA_EINTDAT, MA_AUSGESCHIE) "
                              "VALUES (?, ?, ?, ?, ?, 0)"),
               {id, number, name, firstName, QDate(2020, 1, 1)});
    }

    void addHoliday(const QDate& date, const QString& name)
    {
        m_exec(QStringLiteral("INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
                              "VALUES (?, 1, ?, ?, ?, ?, 1, 0, 0, 0)"),
               {m_nextId++, date.year(), name, QDateTime(date, QTime(0, 0)), date.toString(QStringLiteral("dd.MM.yyyy"))});
    }

    void add(int employee, const QString& pieces)
    {
        for (const QString& piece : pieces.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QStringList words = piece.simplified().split(QLatin1Char(' '));
            // value() yields an empty string for a missing word, so an incomplete piece ends in
            // the validity check below instead of an index out of range.
            const QStringList times = words.value(1).split(QLatin1Char('-'));
            const QDate day = QDate::fromString(words.value(0) + QString::number(m_year), QStringLiteral("dd.MM.yyyy"));
            const QTime from = QTime::fromString(times.value(0), QStringLiteral("HH:mm"));
            const QTime to = QTime::fromString(times.value(1), QStringLiteral("HH:mm"));
            // Pieces ahead of the bad one have already been inserted when this throws.
            if (!day.isValid() || !from.isValid() || !to.isValid())
                throw std::invalid_argument("bad piece: " + piece.toStdString());
            const QDateTime begin(day, from);
            // Equal times give a full day: 08:00-08:00 ends at 08:00 on the next date.
            const QDateTime end(to > from ? day : day.addDays(1), to);
            addPiece(employee, begin, end, words.value(2) == QLatin1String("P") ? 2 : 1);
        }
    }

    // One stretch, cut at midnight.
    void addPiece(int employee, const QDateTime& begin, const QDateTime& end, int status)
    {
        const QDateTime midnight(begin.date().addDays(1), QTime(0, 0));
        // An end exactly at midnight is not cut, which also ends the recursion. 04.03. 22:00-06:00
        // becomes 22:00-00:00 with ZEIT 02:00 on 04.03. and 00:00-06:00 with ZEIT 06:00 on 05.03.
        if (end > midnight) {
            addPiece(employee, begin, midnight, status);
            addPiece(employee, midnight, end, status);
            return;
        }
        // A component from midnight to midnight lasts 86400 seconds, which the modulo turns into a
        // ZEIT of 00:00.
        m_exec(QStringLiteral("INSERT INTO ZBKOMP (ID, MAID, DATUM, ZEIT, LAID, STATUS, BEGIN_ZEIT, ENDE_ZEIT) "
                              "VALUES (?, ?, ?, ?, 0, ?, ?, ?)"),
               {m_nextId++, employee, begin.date(), QTime(0, 0).addSecs(int(begin.secsTo(end)) % 86400), status,
                begin, end});
    }

private:
    Exec m_exec;
    int m_year;
    int m_nextId = 900000;
};

} // namespace testing_support
