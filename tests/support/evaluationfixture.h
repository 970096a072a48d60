#pragma once

// The data of the evaluation window tests: three employees with bookings in March 2024 on
// the week model "Normal". Adler works 18 days from 08:00 to 16:55 (18 x 535 = 9630
// minutes), Berg two days from 07:00 to 15:00, Cramer has a break end without a start, a
// booking error. The employees are inserted against their number and name order, so that
// a list's order is the window's own.

#include "tests/support/bookingwords.h"
#include "tests/support/testdata.h"

#include <QDateTime>
#include <ostream>

namespace testing_support {

// The last evaluation of an employee as "MA_LASTRE | MA_LASTREDAT".
struct LastEvaluation
{
    QString hours;
    QString period;
    bool operator==(const LastEvaluation&) const = default;
};

inline void PrintTo(const LastEvaluation& e, std::ostream* os)
{
    *os << '"' << e.hours.toStdString() << " | " << e.period.toStdString() << '"';
}

class MarchBookings
{
public:
    static constexpr int kAdler = 101;
    static constexpr int kBerg = 102;
    static constexpr int kCramer = 103;
    static inline const QDate kFirst{2024, 3, 1};
    static inline const QDate kLast{2024, 3, 31};
    static inline const LastEvaluation kNotEvaluated{};
    static inline const LastEvaluation kAdlerMarch{QStringLiteral("160:30"), QStringLiteral("01.03.2024 - 31.03.2024")};
    static inline const LastEvaluation kBergMarch{QStringLiteral("16:00"), QStringLiteral("01.03.2024 - 31.03.2024")};

    explicit MarchBookings(TestData& t) : t(t) {}

    // The holiday year (so that no "holidays cannot be loaded" box comes), the week model,
    // the three employees and their bookings; the recorded messages are cleared.
    void fill()
    {
        t.insert(QStringLiteral("FEIERTAG"),
                 {QStringLiteral("FID"), 1, QStringLiteral("ART"), 1, QStringLiteral("JAHR"), 2024,
                  QStringLiteral("BEZ"), QStringLiteral("Neujahr"), QStringLiteral("SORTDATE"),
                  QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QStringLiteral("DATUM"), QStringLiteral("01.01.2024"),
                  QStringLiteral("AKTIV"), 1, QStringLiteral("URLAUB"), 0, QStringLiteral("KURZARB"), 0,
                  QStringLiteral("UNBEZ"), 0});
        t.insert(QStringLiteral("WOCHENMOD"), {QStringLiteral("WMOD_ID"), 1, QStringLiteral("WMOD_NAME"),
                                               QStringLiteral("Normal"), QStringLiteral("WMOD_BEG"), QDate(2020, 1, 1),
                                               QStringLiteral("WMOD_TGSOLL"), 8.0});
        addEmployee(kCramer, 3, "Cramer", "Carl");
        addEmployee(kAdler, 1, "Adler", "Anna");
        addEmployee(kBerg, 2, "Berg", "Bernd");

        int day = 0;
        for (QDate d = kFirst; day < 18; d = d.addDays(1)) {
            if (d.dayOfWeek() >= Qt::Saturday)
                continue;
            book(kAdler, d, "08:00 kommt | 16:55 geht");
            ++day;
        }
        book(kBerg, QDate(2024, 3, 5), "07:00 kommt | 15:00 geht");
        book(kBerg, QDate(2024, 3, 6), "07:00 kommt | 15:00 geht");
        book(kCramer, QDate(2024, 3, 5), "08:00 kommt | 12:00 ausPause | 16:00 geht");
        t.msgs.clear();
    }

    void addEmployee(int id, int number, const char* name, const char* firstName)
    {
        t.insert(QStringLiteral("MITARBEITER"),
                 {QStringLiteral("MA_ID"), id, QStringLiteral("MA_NR"), number, QStringLiteral("MA_NAME"),
                  QString::fromUtf8(name), QStringLiteral("MA_VNAME"), QString::fromUtf8(firstName),
                  QStringLiteral("MA_EINTDAT"), QDate(2020, 1, 1), QStringLiteral("MA_WMOD"), QStringLiteral("Normal"),
                  QStringLiteral("MA_AUSGESCHIE"), 0});
    }

    // "08:00 kommt | 16:55 geht" on one day.
    void book(int employee, const QDate& day, const char* text)
    {
        for (const QString& item : QString::fromLatin1(text).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QStringList parts = item.simplified().split(QLatin1Char(' '));
            t.insert(QStringLiteral("ZEITBU"),
                     {QStringLiteral("ZS_ID"), m_nextBooking++, QStringLiteral("ZS_MAID"), employee,
                      QStringLiteral("ZS_ART"), kindOf(parts.at(1)), QStringLiteral("ZS_STAT"), 0,
                      QStringLiteral("ZS_BUTIME"), QDateTime(day, QTime::fromString(parts.at(0), QStringLiteral("hh:mm"))),
                      QStringLiteral("ZS_BUDATE"), day});
        }
    }

    LastEvaluation lastEvaluation(int employee)
    {
        const QVariantList row =
            t.rows(QStringLiteral("SELECT MA_LASTRE, MA_LASTREDAT FROM MITARBEITER WHERE MA_ID = ?"), {employee}).value(0);
        return {row.value(0).toString(), row.value(1).toString()};
    }

private:
    TestData& t;
    int m_nextBooking = 1000;
};

} // namespace testing_support
