#pragma once

// The data of the absence tests: the March 2024 bookings of tests/support/evaluationfixture.h
// (Adler works 18 weekdays, Berg two, Cramer has a faulty day; all on the week model
// "Normal" with 8 hours a day), three absence kinds and an attendance kind, a part-time
// model "Teilzeit" (4 hours) with the employee Dorn, and a closing day beside the New Year
// holiday of 2024.

#include "tests/support/evaluationfixture.h"

#include <QDate>
#include <QStringList>
#include <initializer_list>
#include <ostream>

// Texts in failure messages as text (lists of them element by element).
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testing_support {

// Texts written as UTF-8 literals, for the expected lists of the tests.
inline QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

class AbsenceData
{
public:
    static constexpr int kAdler = MarchBookings::kAdler;
    static constexpr int kBerg = MarchBookings::kBerg;
    static constexpr int kCramer = MarchBookings::kCramer;
    static constexpr int kDorn = 104;
    static constexpr int kKrank = 201;     // red
    static constexpr int kSchulung = 202;  // no colour
    static constexpr int kKur = 203;       // purple
    static constexpr int kDienstgang = 204;  // an attendance kind
    static constexpr int kKrankColor = 0x0000FF;
    static constexpr int kKurColor = 0x800080;

    explicit AbsenceData(TestData& t) : t(t), march(t) {}

    void fill()
    {
        march.fill();
        addKind(kKur, 0, "Kur", kKurColor);
        addKind(kKrank, 0, "Krank", kKrankColor);
        addKind(kDienstgang, 1, "Dienstgang", 0x00FF00);
        addKind(kSchulung, 0, "Schulung", 0);
        t.insert(QStringLiteral("FEIERTAG"),
                 {QStringLiteral("FID"), 2, QStringLiteral("ART"), 2, QStringLiteral("JAHR"), 2024,
                  QStringLiteral("BEZ"), QStringLiteral("Betriebsruhe"), QStringLiteral("SORTDATE"),
                  QDateTime(QDate(2024, 12, 27), QTime(0, 0)), QStringLiteral("DATUM"), QStringLiteral("27.12.2024"),
                  QStringLiteral("AKTIV"), 1, QStringLiteral("URLAUB"), 0, QStringLiteral("KURZARB"), 0,
                  QStringLiteral("UNBEZ"), 0});
        t.insert(QStringLiteral("WOCHENMOD"), {QStringLiteral("WMOD_ID"), 2, QStringLiteral("WMOD_NAME"),
                                               QStringLiteral("Teilzeit"), QStringLiteral("WMOD_BEG"), QDate(2020, 1, 1),
                                               QStringLiteral("WMOD_TGSOLL"), 4.0});
        t.insert(QStringLiteral("MITARBEITER"),
                 {QStringLiteral("MA_ID"), kDorn, QStringLiteral("MA_NR"), 4, QStringLiteral("MA_NAME"),
                  QStringLiteral("Dorn"), QStringLiteral("MA_VNAME"), QStringLiteral("Dora"), QStringLiteral("MA_EINTDAT"),
                  QDate(2020, 1, 1), QStringLiteral("MA_WMOD"), QStringLiteral("Teilzeit"),
                  QStringLiteral("MA_AUSGESCHIE"), 0});
        t.msgs.clear();
    }

    void addKind(int id, int type, const char* name, int color)
    {
        t.insert(QStringLiteral("ANWESABW"),
                 {QStringLiteral("ANWABW_ID"), id, QStringLiteral("KONTO_NR"), 0, QStringLiteral("ANWABW_TYP"), type,
                  QStringLiteral("ANWABW_BEZ"), QString::fromUtf8(name), QStringLiteral("COLOR"), color});
    }

    // "date kind minutes" of every day of the employee from..to with an absence.
    QStringList absences(int employee, const QDate& from, const QDate& to)
    {
        QStringList found;
        for (const QVariantList& row :
             t.rows(QStringLiteral("SELECT MIKAL_DATE, MIKAL_ABW, MIKAL_ABWDAUER FROM MIKAL WHERE MIKAL_MAID = ? AND "
                                   "MIKAL_DATE BETWEEN ? AND ? AND MIKAL_ABW > 0 ORDER BY MIKAL_DATE"),
                    {employee, from, to}))
            found << QStringLiteral("%1 %2 %3")
                         .arg(row[0].toDate().toString(QStringLiteral("dd.MM.")), row[1].toString(), row[2].toString());
        return found;
    }

    // "target actual flexitime" of a day as the calendar view shows it.
    QString view(int employee, const QDate& day)
    {
        const QVariantList row =
            t.rows(QStringLiteral("SELECT MIKAL_SOLL, MIKAL_IST, MIKAL_GLEIT FROM P_MITARBEITERKALENDER "
                                  "WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"),
                   {employee, day})
                .value(0);
        if (row.isEmpty())
            return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3").arg(row[0].toInt()).arg(row[1].toInt()).arg(row[2].toInt());
    }

    int calendarRows(int employee, int year)
    {
        return t.rows(QStringLiteral("SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_JAHR = ?"), {employee, year})
            .value(0)
            .value(0)
            .toInt();
    }

    TestData& t;
    MarchBookings march;
};

} // namespace testing_support
