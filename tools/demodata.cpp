/*
 * Builds a month of time-recording demo data from a seed and writes it to the database.
 * GenerateDemoData creates the holidays first, since the working days are read from their table,
 * then the master rows, whose ids the employees carry. Each employee is drawn, given a month of
 * bookings planned in memory, and written together with badge and bookings in one transaction. One
 * random generator runs through all employees for their personal data, while a second one per
 * employee drives the bookings. The inserts share the transaction data.TrDef, and a DbError from
 * any of them ends in the handler of GenerateDemoData.
 */
#include "tools/demodata.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/messages.h"
#include "database/timevalue.h"
#include "engine/feiertagtabelle.h"
#include "masterdata/basiswerte.h"

#include <QTime>
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// These numbers are stored in ZEITBU.ZS_ART. Wage-type bookings also fill ZS_LAID and order
// bookings ZS_AUFTRAG; for the other kinds both columns stay NULL.
constexpr int kCome = 1, kGo = 2, kBreakStart = 3, kBreakEnd = 4;
constexpr int kWageBegin = 5, kWageEnd = 6, kOrderBegin = 7, kOrderEnd = 8;

// Shares of the working days with a booked break, an order and a wage-type stretch.
constexpr double kBreakShare = 0.85;
constexpr double kOrderShare = 0.12;
constexpr double kWageShare = 0.10;
// Every fourth employee works in shifts.
constexpr int kShiftEvery = 4;

// Random choices from the raw output of std::mt19937, which the standard fixes exactly;
// the distributions of the standard library differ between implementations.
class DemoRandom
{
public:
    // A single number seeds the generator for the personal data; the seed_seq form below mixes
    // several numbers and serves the bookings of one employee.
    explicit DemoRandom(quint32 seed) : m_engine(seed) {}
    explicit DemoRandom(std::seed_seq& seeds) : m_engine(seeds) {}

    // A whole number from low to high, both included.
    int between(int low, int high)
    {
        // The remainder maps the raw number onto the range: between(0, 2) with the raw value 7
        // gives 7 % 3 = 1. low must not exceed high, since high = low - 1 would divide by zero.
        // One raw number is used up even when low equals high.
        return low + static_cast<int>(next() % static_cast<quint32>(high - low + 1));
    }
    // True with the probability p.
    bool chance(double p) { return next() < p * 4294967296.0; }
    // The list must hold at least one entry, or the range in between() is empty. The result refers
    // into the list and is valid only as long as the list is.
    template <typename T>
    const T& pick(const QList<T>& list) { return list.at(between(0, static_cast<int>(list.size()) - 1)); }

private:
    // The engine's result type may be wider than 32 bits, but its values are not, so the cast
    // loses nothing.
    quint32 next() { return static_cast<quint32>(m_engine()); }
    std::mt19937 m_engine;
};

struct Person { QString firstName; QChar sex; };

// Entries are picked by position, so adding, removing or moving one changes the people that a
// given seed produces. The same holds for the surnames.
const QList<Person>& firstNames()
{
    static const QList<Person> names = {
        {u"Jürgen"_s, u'M'}, {u"Jörg"_s, u'M'}, {u"Björn"_s, u'M'}, {u"Sören"_s, u'M'}, {u"Günter"_s, u'M'},
        {u"Ömer"_s, u'M'}, {u"René"_s, u'M'}, {u"Uwe"_s, u'M'}, {u"Matthias"_s, u'M'}, {u"Stefan"_s, u'M'},
        {u"Thomas"_s, u'M'}, {u"Andreas"_s, u'M'}, {u"Frank"_s, u'M'}, {u"Lukas"_s, u'M'}, {u"Jonas"_s, u'M'},
        {u"Felix"_s, u'M'}, {u"Maik"_s, u'M'}, {u"Torsten"_s, u'M'},
        {u"Bärbel"_s, u'W'}, {u"Jördis"_s, u'W'}, {u"Käthe"_s, u'W'}, {u"Gülay"_s, u'W'}, {u"Anja"_s, u'W'},
        {u"Sabine"_s, u'W'}, {u"Katrin"_s, u'W'}, {u"Ulrike"_s, u'W'}, {u"Sophie"_s, u'W'}, {u"Lena"_s, u'W'},
        {u"Hannah"_s, u'W'}, {u"Jana"_s, u'W'}, {u"Mandy"_s, u'W'}, {u"Ines"_s, u'W'}, {u"Doreen"_s, u'W'},
        {u"Heike"_s, u'W'},
    };
    return names;
}

const QList<QString>& surnames()
{
    static const QList<QString> names = {
        u"Müller"_s, u"Schmidt"_s, u"Schneider"_s, u"Fischer"_s, u"Weber"_s, u"Meyer"_s, u"Wagner"_s,
        u"Becker"_s, u"Schulz"_s, u"Hoffmann"_s, u"Schäfer"_s, u"Koch"_s, u"Bauer"_s, u"Richter"_s,
        u"Klein"_s, u"Wolf"_s, u"Schröder"_s, u"Neumann"_s, u"Zimmermann"_s, u"Braun"_s, u"Krüger"_s,
        u"Hartmann"_s, u"Lange"_s, u"Werner"_s, u"Krause"_s, u"Lehmann"_s, u"Köhler"_s, u"Jäger"_s,
        u"Böhm"_s, u"Günther"_s, u"Förster"_s, u"Weiß"_s, u"Kühn"_s, u"Seidel"_s, u"Fröhlich"_s,
        u"Brückner"_s, u"Hübner"_s, u"Löffler"_s, u"Dörfler"_s, u"Gößwein"_s,
    };
    return names;
}

// ---------------------------------------------------------------------------------------
// Statements

// An INSERT of fixed columns, prepared once and run for many rows.
class PreparedInsert
{
public:
    PreparedInsert(db::FbTransaction& tr, const QString& table, const QStringList& columns) : m_statement(tr)
    {
        // One question mark per column: three columns give VALUES (?, ?, ?). Table and column
        // names become part of the SQL text, only the values are bound.
        const QStringList marks(columns.size(), u"?"_s);
        m_statement.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), marks.join(u", "_s)));
    }
    // The values must come in the order and number of the columns given to the constructor;
    // nothing here compares the two.
    void run(const QVariantList& values)
    {
        m_statement.bindAll(values);
        m_statement.execute();
    }

private:
    db::FbStatement m_statement;
};

using Row = std::vector<std::pair<QString, QVariant>>;

// One INSERT of the given columns and values.
void insertRow(db::FbTransaction& tr, const QString& table, const Row& row)
{
    // Names and values are split in the same pass, so the n-th mark gets the value of the n-th
    // column. The statement is prepared for this one row, which suits the small master tables; the
    // mass of bookings goes through a kept PreparedInsert.
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : row) {
        columns.append(column);
        values.append(value);
    }
    PreparedInsert(tr, table, columns).run(values);
}

// Reserves `count` consecutive keys of GEN_AUTOLINK; returns the first.
int reserveIds(db::FbTransaction& tr, int count)
{
    // GEN_ID adds count and returns the new value, the last key of the block. From 100 with count
    // 3 it returns 103, so the block is 101 to 103. Generators stand outside transactions, so a
    // rollback leaves a gap and never hands out a key twice.
    const qint64 last = db::selectValue(tr, u"SELECT GEN_ID(GEN_AUTOLINK, %1) FROM RDB$DATABASE"_s.arg(count)).toLongLong();
    return static_cast<int>(last - count + 1);
}

int nextId(db::FbTransaction& tr) { return reserveIds(tr, 1); }

// Starts the next transaction at once, so that callers can go on using the same object and the
// statements prepared on it.
void commit(db::FbTransaction& tr)
{
    tr.commit();
    tr.start();
}

QTime hm(int hours, int minutes) { return QTime(hours, minutes); }

// ---------------------------------------------------------------------------------------
// Master data

// The master rows an employee refers to, by department.
struct Department
{
    // GRUPPEN.GRP_ID, not the department number; the closing count in generateEmployees joins on
    // it.
    int group = 0;
    int costCentre = 0;          // KOSTENST.KST_ID
    QString costCentreNumber;    // KOSTENSTELLE of the employee
    QString costUnit;            // KOSTENTRAEGER of the employee
    // TARIF.TARIF_ID, written to TRF_NR of the employee.
    int tariff = 0;
};

// Filled once by insertMasterData and only read afterwards. The wage types are LA_ID keys, not the
// visible numbers such as 100 or 110.
struct MasterData
{
    int wageNormal = 0;              // default wage type of office and production
    int wageShift = 0;               // default wage type of shift workers
    QList<int> bookedWageTypes;      // the wage types of "Lohnart Beginn"/"Ende"
    QList<Department> departments;   // of the model "Normal"
    // Kept apart from the list above so that the random pick for office and production staff
    // cannot return it.
    Department shiftDepartment;
    QList<QString> orders;
};

void insertNormalModel(db::FbTransaction& tr, const QDate& validFrom)
{
    // The targets fit together: 5 days of 8 hours are 40 a week, 52 weeks are 2080 a year, and a
    // twelfth of that is 173.33 a month. The name comes from the shared constant because employees
    // refer to their model by name.
    insertRow(tr, u"WOCHENMOD"_s,
              {{u"WMOD_ID"_s, nextId(tr)}, {u"WMOD_NAME"_s, QString::fromUtf16(kDemoModelNormal)},
               {u"WMOD_ANZ_RUHE"_s, 2.0},
               {u"WMOD_MIN_GLZ"_s, 0.25}, {u"WMOD_MAX_GLZ"_s, 2.0}, {u"WMOD_MIN_UE"_s, 0.5}, {u"WMOD_MAX_UE"_s, 2.0},
               {u"WMOD_TGSOLL"_s, 8.0}, {u"WMOD_WOSOLL"_s, 40.0}, {u"WMOD_MOSOLL"_s, 173.33}, {u"WMOD_JASOLL"_s, 2080.0},
               {u"WMOD_STDSCH"_s, 1}, {u"WMOD_ISTAG"_s, 0},
               {u"WMOD_RDWERT"_s, 15}, {u"WMOD_RDBEG"_s, hm(6, 0)}, {u"WMOD_RDEND"_s, hm(9, 0)},
               {u"WMOD_PAUSEBEG"_s, hm(11, 0)}, {u"WMOD_PAUSEEND"_s, hm(14, 0)}, {u"WMOD_PAUSEWERT"_s, 5},
               {u"WMOD_PAUPAUS1DAUER"_s, 30}, {u"WMOD_PAUPAUS1SCHWELL"_s, hm(6, 0)},
               {u"WMOD_PAUPAUS2DAUER"_s, 15}, {u"WMOD_PAUPAUS2SCHWELL"_s, hm(9, 0)},
               {u"WMOD_BEG"_s, validFrom},
               {u"WMOD_NACHTBEG"_s, hm(22, 0)}, {u"WMOD_NACHTEND"_s, hm(6, 0)},
               {u"WMOD_AutoGehen"_s, hm(20, 0)}, {u"WMOD_AutoGehenBis"_s, hm(23, 0)},
               {u"WMOD_Plausib"_s, 1}});
}

// One shift of the model "Schicht": recognised from..to, present from about half an hour
// before start for eight and a half hours with two fixed breaks of 15 minutes: eight hours
// of work, the target of the shift.
//
// A day model's recognition window is also the working-time window of the shifts it
// recognises: work outside it is cut off. So each window reaches past its shift's end, and
// the late shift comes first in the model's order (shift 1), so that a come in the early
// afternoon is taken for the late shift although the early shift's window still runs.
struct ShiftPattern
{
    // Goes to TM_SCHICHT and gives the order in which the shifts stand in the model.
    int number;
    QTime recogniseFrom, recogniseTo, start, break1, break2;
};

// shiftDay books the come from 13:35 to 13:58 and the go from 22:00 to 22:20, both inside this
// window. It ends at 23:59:59 because QTime cannot hold 24:00.
const ShiftPattern kLateShift {1, hm(12, 0), QTime(23, 59, 59), hm(14, 0), hm(17, 0), hm(19, 30)};
// Here the come falls between 05:35 and 05:58 and the go between 14:00 and 14:20, before the
// window closes at 15:00.
const ShiftPattern kEarlyShift {2, hm(4, 0), hm(15, 0), hm(6, 0), hm(9, 0), hm(12, 0)};

// Writes one row for one shift on one weekday. The other times follow from the pattern: for the
// early shift the TM_RUND times run from 04:00 to 06:15, and the fixed breaks from 09:00 to 09:15
// and 12:00 to 12:15.
void insertDayModel(db::FbTransaction& tr, int weekModel, int weekday, const ShiftPattern& s)
{
    insertRow(tr, u"TAGESMODELL"_s,
              {{u"TM_ID"_s, nextId(tr)}, {u"WMOD_ID"_s, weekModel}, {u"TM_WTAG"_s, weekday},
               {u"TM_SCHICHT"_s, s.number}, {u"TM_SOLLZEIT"_s, 8.0}, {u"TM_GLEIT1MAX"_s, 1.5}, {u"TM_UEBERSTMAX"_s, 2},
               {u"TM_RUNDVON"_s, s.recogniseFrom}, {u"TM_RUNDBIS"_s, s.start.addSecs(15 * 60)}, {u"TM_RUNDWERT"_s, 5},
               {u"TM_SCHICHTVON"_s, s.recogniseFrom}, {u"TM_SCHICHTBIS"_s, s.recogniseTo},
               {u"TM_FIXPAUSE1VON"_s, s.break1}, {u"TM_FIXPAUSE1BIS"_s, s.break1.addSecs(15 * 60)},
               {u"TM_FIXPAUSE2VON"_s, s.break2}, {u"TM_FIXPAUSE2BIS"_s, s.break2.addSecs(15 * 60)},
               {u"TM_Plausib"_s, 0}});
}

void insertShiftModel(db::FbTransaction& tr, const QDate& validFrom)
{
    // The key is fetched ahead of the insert because the day rows below need it as their WMOD_ID.
    const int id = nextId(tr);
    // Unlike the model "Normal" this one has WMOD_ISTAG 1 and day rows of its own. Its break times
    // stay at zero here because the breaks are fixed in those day rows.
    insertRow(tr, u"WOCHENMOD"_s,
              {{u"WMOD_ID"_s, id}, {u"WMOD_NAME"_s, QString::fromUtf16(kDemoModelShift)}, {u"WMOD_ANZ_RUHE"_s, 2.0},
               {u"WMOD_MIN_GLZ"_s, 0.25}, {u"WMOD_MAX_GLZ"_s, 1.5}, {u"WMOD_MIN_UE"_s, 0.5}, {u"WMOD_MAX_UE"_s, 2.0},
               {u"WMOD_TGSOLL"_s, 8.0}, {u"WMOD_WOSOLL"_s, 40.0}, {u"WMOD_MOSOLL"_s, 173.33}, {u"WMOD_JASOLL"_s, 2080.0},
               {u"WMOD_STDSCH"_s, 1}, {u"WMOD_ISTAG"_s, 1}, {u"WMOD_RDWERT"_s, 0},
               {u"WMOD_PAUSEBEG"_s, hm(0, 0)}, {u"WMOD_PAUSEEND"_s, hm(0, 0)}, {u"WMOD_PAUSEWERT"_s, 0},
               {u"WMOD_BEG"_s, validFrom},
               {u"WMOD_NACHTBEG"_s, hm(22, 0)}, {u"WMOD_NACHTEND"_s, hm(6, 0)},
               {u"WMOD_Plausib"_s, 0}});
    // Two shifts on five weekdays make ten TAGESMODELL rows.
    for (int weekday = 1; weekday <= 5; ++weekday) {
        insertDayModel(tr, id, weekday, kLateShift);
        insertDayModel(tr, id, weekday, kEarlyShift);
    }
}

// Returns the key LA_ID, which employees and bookings store, and not the visible number.
int insertWageType(db::FbTransaction& tr, int number, const QString& name)
{
    const int id = nextId(tr);
    insertRow(tr, u"LOHNARTEN"_s, {{u"LA_ID"_s, id}, {u"LA_NR"_s, number}, {u"LA_NAME"_s, name}, {u"LA_TERM"_s, 1}});
    return id;
}

// The number goes to KST_BEZ and the description to KST_BESCHR. The result is KST_ID.
int insertCostCentre(db::FbTransaction& tr, const QString& number, const QString& description, double rate)
{
    const int id = nextId(tr);
    insertRow(tr, u"KOSTENST"_s,
              {{u"KST_ID"_s, id}, {u"KST_BEZ"_s, number}, {u"KST_BESCHR"_s, description}, {u"KST_STDSATZ"_s, rate}});
    return id;
}

// GRP_ANZ starts at 0; generateEmployees sets it to the real head count once all employees are
// written.
int insertGroup(db::FbTransaction& tr, int number, const QString& shortName, const QString& name)
{
    const int id = nextId(tr);
    insertRow(tr, u"GRUPPEN"_s,
              {{u"GRP_ID"_s, id}, {u"ABT_NR"_s, number}, {u"GRP_KURZ"_s, shortName}, {u"GRP_BEZ"_s, name},
               {u"GRP_ANZ"_s, 0}});
    return id;
}

int insertTariff(db::FbTransaction& tr, const QString& shortName, const QString& name)
{
    const int id = nextId(tr);
    insertRow(tr, u"TARIF"_s, {{u"TARIF_ID"_s, id}, {u"TARIF_KURZ"_s, shortName}, {u"TARIF_BEZ"_s, name}});
    return id;
}

// Creates cost centre and group of a department and collects their keys. Number 10 gives cost
// centre "1000", cost unit "10" and ABT_NR 10. The tariff must exist already, since its key is
// passed in.
Department insertDepartment(db::FbTransaction& tr, int number, const QString& shortName, const QString& name,
                            double rate, int tariff)
{
    Department d;
    d.costCentreNumber = QString::number(number * 100);
    d.costUnit = QString::number(number);
    // The cost centre is kept both as key and as number text, because the employee row has a
    // column for each.
    d.costCentre = insertCostCentre(tr, d.costCentreNumber, name, rate);
    d.group = insertGroup(tr, number, shortName, name);
    d.tariff = tariff;
    return d;
}

MasterData insertMasterData(db::FbTransaction& tr, const QDate& first)
{
    // A run for May 2024 makes the week models valid from 1 January 2022, well before the booked
    // month.
    const QDate validFrom(first.year() - 2, 1, 1);
    insertNormalModel(tr, validFrom);
    insertShiftModel(tr, validFrom);

    MasterData m;
    m.wageNormal = insertWageType(tr, 100, u"Normalstunden"_s);
    m.wageShift = insertWageType(tr, 110, u"Schichtstunden"_s);
    // Braced lists are evaluated from left to right, so the three wage types get their keys in the
    // order written here.
    m.bookedWageTypes = {insertWageType(tr, 200, u"Montage außer Haus"_s), insertWageType(tr, 210, u"Schulung"_s),
                         insertWageType(tr, 220, u"Rüstzeit"_s)};

    // The tariffs come before the departments because insertDepartment stores their keys.
    const int salaried = insertTariff(tr, u"ANG"_s, u"Angestellte"_s);
    const int wageEarners = insertTariff(tr, u"GEW"_s, u"Gewerbliche"_s);
    m.departments = {insertDepartment(tr, 10, u"VERW"_s, u"Verwaltung"_s, 48.0, salaried),
                     insertDepartment(tr, 20, u"FERT"_s, u"Fertigung"_s, 56.5, wageEarners),
                     insertDepartment(tr, 30, u"LAGER"_s, u"Lager und Versand"_s, 41.0, wageEarners)};
    m.shiftDepartment = insertDepartment(tr, 40, u"SCHI"_s, u"Schichtbetrieb"_s, 62.0, wageEarners);

    // Makes six order numbers. For 2024 they run from A24-4711 to A24-4766 in steps of 11; the
    // year is padded to two digits, so 2005 gives 05.
    for (int i = 1; i <= 6; ++i)
        m.orders.append(u"A%1-%2"_s.arg(first.year() % 100, 2, 10, QLatin1Char('0')).arg(4700 + 11 * i));
    return m;
}

// Monday to Friday of the month without the active rows of the holiday table.
QList<QDate> workingDays(db::FbTransaction& tr, const QDate& first, const QDate& last)
{
    // The month's holidays are read once, both end dates included, so the loop over the days needs
    // no further query.
    QList<QDate> holidays;
    for (const QVariantList& row : db::selectRows(tr, u"SELECT SORTDATE FROM FEIERTAG WHERE AKTIV = 1 AND SORTDATE BETWEEN ? AND ?"_s,
                                                  {first, last}))
        holidays.append(row.at(0).toDate());
    QList<QDate> days;
    // Qt counts Monday as 1, so a day of the week up to 5 leaves out Saturday and Sunday. The
    // result is in ascending order, which planMonth relies on.
    for (QDate d = first; d <= last; d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !holidays.contains(d))
            days.append(d);
    return days;
}

// ---------------------------------------------------------------------------------------
// Employees and their month

struct DemoEmployee
{
    // Also decides who works in shifts and, together with the week number, which shift it is.
    int index = 0;                  // 0 for the first employee
    int personnelNumber = 0;
    QString firstName, surname;
    QChar sex;
    QDate birth, entry;
    bool shift = false;
    Department department;
    int wageType = 0;
    double hourlyRate = 0;
};

// Draws from a generator shared by all employees, so one more or one fewer draw here changes
// everybody who follows. The name chosen is added to takenNames for the next calls.
DemoEmployee makeEmployee(DemoRandom& r, int index, const MasterData& m, const QDate& first,
                          QList<QString>& takenNames)
{
    DemoEmployee e;
    e.index = index;
    e.personnelNumber = kDemoFirstPersonnelNumber + index;
    // The lists give 34 * 40 = 1360 pairs, far fewer than the employees that may be asked for. The
    // number of attempts is therefore limited, and after 20 taken names the last one drawn is
    // kept.
    for (int attempt = 0; attempt < 20; ++attempt) {  // a name twice only when the lists run out
        const Person& p = r.pick(firstNames());
        e.firstName = p.firstName;
        e.sex = p.sex;
        e.surname = r.pick(surnames());
        if (!takenNames.contains(e.firstName + u' ' + e.surname))
            break;
    }
    takenNames.append(e.firstName + u' ' + e.surname);
    const int age = r.between(19, 63);
    // Up to 364 further days back leave the person at the drawn age on the first of the month
    // while spreading the birthdays over the year.
    e.birth = first.addYears(-age).addDays(-r.between(0, 364));
    // Nobody is hired before 18: at age 19 the entry lies 90 to 365 days back, from age 33 on up
    // to 15 * 365 days. The minimum age of 19 is needed, since 18 would put the upper limit at 0,
    // below the 90.
    e.entry = first.addDays(-r.between(90, std::min(15, age - 18) * 365));
    // True for index 3, 7, 11 and so on, which are the personnel numbers 1004, 1008, 1012. Twenty
    // employees include five shift workers.
    e.shift = index % kShiftEvery == kShiftEvery - 1;
    e.department = e.shift ? m.shiftDepartment : r.pick(m.departments);
    e.wageType = e.shift ? m.wageShift : m.wageNormal;
    // Drawn in whole cents, so the rate lies between 14.50 and 28.00 with two decimals.
    e.hourlyRate = r.between(1450, 2800) / 100.0;
    return e;
}

// One booking held in memory. The whole month is planned before anything is written, because the
// employee row needs the last booking's key and the final presence.
struct PlannedBooking
{
    int kind = 0;
    TimeMs moment = 0;
    int wageType = 0;  // 0: none
    QString order;
};

using DayPlan = QList<PlannedBooking>;

// A moment of the day between the minutes of the day from..to, with its seconds.
TimeMs someTime(DemoRandom& r, const QDate& day, int fromMinute, int toMinute)
{
    // The seconds come on top of the upper minute: a limit of 08:14 can give 08:14:59. Callers
    // that want to stay below a quarter hour therefore pass the minute before it.
    return tv::fromDate(day) + r.between(fromMinute, toMinute) * tv::kMsPerMinute + r.between(0, 59) * 1000;
}

// The same applies to delays: 1 to 4 minutes means anything from 1:00 to 4:59.
TimeMs minutesLater(DemoRandom& r, TimeMs t, int fromMinutes, int toMinutes)
{
    return t + r.between(fromMinutes, toMinutes) * tv::kMsPerMinute + r.between(0, 59) * 1000;
}

// Minutes since midnight, as someTime expects them: 7:30 gives 450.
int minutes(int hours, int mins) { return hours * 60 + mins; }

// Begin and end carry the same order, and the end follows 45 to 120 minutes later. The caller
// chooses a begin that leaves room for this before its next booking.
void addOrder(DemoRandom& r, DayPlan& plan, TimeMs begin, const MasterData& m)
{
    const QString order = r.pick(m.orders);
    plan.append({kOrderBegin, begin, 0, order});
    plan.append({kOrderEnd, minutesLater(r, begin, 45, 120), 0, order});
}

void addWageType(DemoRandom& r, DayPlan& plan, TimeMs begin, const MasterData& m)
{
    // Begin and end must name the same wage type, so it is drawn once for both.
    const int wageType = r.pick(m.bookedWageTypes);
    plan.append({kWageBegin, begin, wageType, {}});
    plan.append({kWageEnd, minutesLater(r, begin, 45, 100), wageType, {}});
}

// Come 07:30-08:15, an order in the morning, a break around noon, a wage type in the
// afternoon, go 16:00-17:30.
DayPlan officeDay(DemoRandom& r, const QDate& day, const MasterData& m, bool forceBreak)
{
    DayPlan plan;
    plan.append({kCome, someTime(r, day, minutes(7, 30), minutes(8, 14)), 0, {}});
    // The latest order begins at 09:30:59 and ends by 11:31:58, before the earliest break at
    // 11:45. The windows in this function are chosen so that the plan is in time order without
    // sorting.
    if (r.chance(kOrderShare))
        addOrder(r, plan, someTime(r, day, minutes(8, 45), minutes(9, 30)), m);
    // forceBreak makes sure that a day meant to show a break end without a start has a break whose
    // start can be removed.
    if (r.chance(kBreakShare) || forceBreak) {
        // A break ends by 13:15:58 at the latest, ahead of the first wage-type begin at 13:20.
        const TimeMs start = someTime(r, day, minutes(11, 45), minutes(12, 30));
        plan.append({kBreakStart, start, 0, {}});
        plan.append({kBreakEnd, minutesLater(r, start, 30, 44), 0, {}});
    }
    // The latest wage-type stretch runs from 14:00:59 to 15:41:58, so it is closed before the
    // earliest go at 16:00.
    if (r.chance(kWageShare))
        addWageType(r, plan, someTime(r, day, minutes(13, 20), minutes(14, 0)), m);
    plan.append({kGo, someTime(r, day, minutes(16, 0), minutes(17, 29)), 0, {}});
    return plan;
}

// Come shortly before the shift, go shortly after its eight hours; the breaks are fixed.
DayPlan shiftDay(DemoRandom& r, const QDate& day, const MasterData& m, const ShiftPattern& s)
{
    // The start as minutes since midnight: 360 for the early shift, 840 for the late one. All
    // times below are offsets from it.
    const int start = s.start.msecsSinceStartOfDay() / 60000;
    DayPlan plan;
    plan.append({kCome, someTime(r, day, start - 25, start - 2), 0, {}});
    // An order ends at most 212 minutes after the start and a wage-type stretch begins 240 minutes
    // after it at the earliest, so the two never overlap. The latter is over after 402 minutes,
    // before the go.
    if (r.chance(kOrderShare))
        addOrder(r, plan, someTime(r, day, start + 45, start + 90), m);
    if (r.chance(kWageShare))
        addWageType(r, plan, someTime(r, day, start + 240, start + 300), m);
    plan.append({kGo, someTime(r, day, start + 480, start + 500), 0, {}});
    return plan;
}

// Shift workers change between early and late shift every week.
const ShiftPattern& shiftOf(const DemoEmployee& e, const QDate& day)
{
    // weekNumber() gives the ISO week, so the shift changes on Mondays. Index 3 in week 18 gives
    // 21, odd, hence late; week 19 gives 22, hence early.
    return (day.weekNumber() + e.index) % 2 == 0 ? kEarlyShift : kLateShift;
}

// Turns a finished, plausible day into one with the given fault and puts it back into time order.
void makeImplausible(DemoRandom& r, DayPlan& plan, DemoIssueKind kind, const QDate& day, const DemoEmployee& e)
{
    switch (kind) {
    case DemoIssueKind::MissingGo:
        // The rest of the day stays, so the employee counts as not gone until the next day's come.
        plan.removeIf([](const PlannedBooking& b) { return b.kind == kGo; });
        break;
    case DemoIssueKind::DoubleCome:
        // Both day builders put the come first, so first() is that booking. The second come
        // follows within five minutes, before any order can begin.
        plan.append({kCome, minutesLater(r, plan.first().moment, 1, 4), 0, {}});
        break;
    case DemoIssueKind::BreakEndWithoutStart:
        // Shift days contain no booked breaks, so a lone break end is added, between 09:20 and
        // 09:50 for the early shift.
        if (e.shift) {
            const int start = shiftOf(e, day).start.msecsSinceStartOfDay() / 60000;
            plan.append({kBreakEnd, someTime(r, day, start + 200, start + 230), 0, {}});
        }
        // For an office day the forced break loses its start and keeps its end. On a shift day
        // there is nothing to remove.
        plan.removeIf([](const PlannedBooking& b) { return b.kind == kBreakStart; });
        break;
    }
    // The added bookings stand behind the go and have to move to their place, as bookings are
    // numbered in list order. A stable sort keeps bookings of the same moment in the order they
    // were planned.
    std::stable_sort(plan.begin(), plan.end(), [](const PlannedBooking& a, const PlannedBooking& b) {
        return a.moment < b.moment;
    });
}

// The bookings of the month in time order; the implausible days go to `issues` with
// employee id 0.
DayPlan planMonth(const DemoEmployee& e, const QList<QDate>& days, const MasterData& m, const DemoOptions& options,
                  QList<DemoIssue>& issues)
{
    // Seeding with the personnel number as well makes each month independent of the other
    // employees: asking for 30 instead of 20 leaves the bookings of the first 20 as they were.
    std::seed_seq seeds {static_cast<quint32>(options.seed), static_cast<quint32>(e.personnelNumber)};
    DemoRandom r(seeds);
    DayPlan month;
    for (const QDate& day : days) {
        // With the default share of 0.02, 20 employees on 21 working days give about 8 such days
        // out of 420.
        const bool implausible = r.chance(options.implausibleShare);
        // The kind is drawn on plausible days too, so each day starts with the same two draws. The
        // range 0 to 2 covers the three values of DemoIssueKind and must grow with them.
        const auto kind = static_cast<DemoIssueKind>(r.between(0, 2));
        DayPlan plan = e.shift ? shiftDay(r, day, m, shiftOf(e, day))
                               : officeDay(r, day, m, implausible && kind == DemoIssueKind::BreakEndWithoutStart);
        if (implausible) {
            makeImplausible(r, plan, kind, day, e);
            issues.append({0, day, kind});
        }
        // No plan reaches past midnight and the days ascend, so appending keeps the month in time
        // order.
        month.append(plan);
    }
    return month;
}

// MA_STATUS after a booking: 1 present, 0 absent, 2 in a break; wage-type bookings and the
// end of an order leave it as it was.
int presenceAfter(int kind, int before)
{
    switch (kind) {
    case kCome: case kBreakEnd: case kOrderBegin: return 1;
    case kGo: return 0;
    case kBreakStart: return 2;
    default: return before;
    }
}

// 0 and empty text mean "none" in the plans and are stored as NULL, so that the columns refer to
// nothing.
QVariant orNull(int id) { return id == 0 ? QVariant() : QVariant(id); }
QVariant orNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The prepared inserts of one employee with badge and bookings.
class EmployeeWriter
{
public:
    // The three statements are prepared once and used for every employee, across the commits in
    // write(). The column lists here and the value lists in write() and writeEmployee() must keep
    // the same order.
    explicit EmployeeWriter(db::FbTransaction& tr)
        : m_tr(tr),
          m_employee(tr, u"MITARBEITER"_s,
                     {u"MA_ID"_s, u"MA_NR"_s, u"MA_NAME"_s, u"MA_VNAME"_s, u"MA_SEX"_s, u"MA_GEBDAT"_s,
                      u"MA_EINTDAT"_s, u"MA_AUSGESCHIE"_s, u"MA_ANSTELL"_s, u"MA_GRPNR"_s, u"MA_STDSATZ"_s,
                      u"TRF_NR"_s, u"KST_NR"_s, u"MA_WMOD"_s, u"MA_STANDARDLOHNARTID"_s, u"KOSTENSTELLE"_s,
                      u"KOSTENTRAEGER"_s, u"MA_LASTBUID"_s, u"MA_STATUS"_s, u"MA_FEHLER"_s}),
          m_badge(tr, u"AUSWEIS"_s,
                  {u"AW_ID"_s, u"AW_BEGIN"_s, u"AW_ENDE"_s, u"AW_TERM1"_s, u"AW_TERM2"_s, u"AW_TERM3"_s,
                   u"AW_TERM4"_s, u"AW_MAID"_s, u"AW_NR"_s}),
          m_booking(tr, u"ZEITBU"_s,
                    {u"ZS_ID"_s, u"ZS_MAID"_s, u"ZS_ART"_s, u"ZS_STAT"_s, u"ZS_AUFTRAG"_s, u"ZS_BUTIME"_s,
                     u"ZS_BUDATE"_s, u"ZS_LAID"_s})
    {
    }

    // Writes the employee, the badge and the bookings and commits; returns MA_ID.
    int write(const DemoEmployee& e, const DayPlan& bookings)
    {
        const int count = static_cast<int>(bookings.size());
        // One block of keys serves everything: employee, badge, then the bookings. With 42
        // bookings and a first key of 500 these are 500, 501 and 502 to 543, and no generator call
        // per booking is needed.
        const int employeeId = reserveIds(m_tr, 2 + count);
        const int firstBooking = employeeId + 2;
        // Replays the month starting from absent, so MA_STATUS agrees with the last booking. This
        // happens in advance because the employee row is written first.
        int presence = 0;
        for (const PlannedBooking& b : bookings)
            presence = presenceAfter(b.kind, presence);
        // In the example above the last booking is 502 + 42 - 1 = 543. Without bookings, as in a
        // month without working days, 0 is passed and stored as NULL.
        writeEmployee(e, employeeId, count == 0 ? 0 : firstBooking + count - 1, presence);
        // The badge is valid from the entry date with no end. Its number is the personnel number
        // padded to eight digits: 1001 becomes 00001001.
        m_badge.run({employeeId + 1, e.entry, QVariant(), u"1"_s, u"0"_s, u"0"_s, u"0"_s, employeeId,
                     u"%1"_s.arg(e.personnelNumber, 8, 10, QLatin1Char('0'))});
        for (int i = 0; i < count; ++i) {
            const PlannedBooking& b = bookings.at(i);
            // The moment is stored twice, as date with time and as date alone; both come from the
            // same value and so cannot differ.
            m_booking.run({firstBooking + i, employeeId, b.kind, 0, orNull(b.order), tv::toDateTime(b.moment),
                           tv::toDate(b.moment), orNull(b.wageType)});
        }
        // Each employee is complete or absent: an error during a later one does not undo this one.
        commit(m_tr);
        return employeeId;
    }

private:
    void writeEmployee(const DemoEmployee& e, int id, int lastBooking, int presence)
    {
        // MA_WMOD holds the model's name, not its key, so it has to be the same constant that the
        // week model was inserted with.
        const QString model = QString::fromUtf16(e.shift ? kDemoModelShift : kDemoModelNormal);
        m_employee.run({id, e.personnelNumber, e.surname, e.firstName, QString(e.sex), e.birth, e.entry, 0,
                        u"Vollzeit"_s, e.department.group, e.hourlyRate, e.department.tariff,
                        e.department.costCentre, model, e.wageType, e.department.costCentreNumber,
                        e.department.costUnit, orNull(lastBooking), presence, 0});
    }

    db::FbTransaction& m_tr;
    PreparedInsert m_employee;
    PreparedInsert m_badge;
    PreparedInsert m_booking;
};

// The holiday window then opens on the month's year and the state of its holidays.
bool rememberHolidayState(TData& data, const QDate& month, int state)
{
    // The settings row with BID 1 is replaced as a whole: deleted, then inserted with the new year
    // and state. It is committed only when the insert went well.
    data.Sql.IBDelete(QStringLiteral("BASIS"), {QStringLiteral("BID="), 1});
    data.Sql.IBInsert(QStringLiteral("BASIS"), {QStringLiteral("BID"), 1, QStringLiteral("ISTJAHR"), month.year(),
                                                QStringLiteral("BUNDESLAND"), state, QStringLiteral("WOCHENTAG"), 1});
    if (!data.Sql.LastOk())
        return false;
    data.CommitWork(true);
    return true;
}

// The state is remembered last, after the holiday years have been generated; a failure before that
// leaves the settings row as it was.
bool generateHolidays(TData& data, const QDate& month, int state)
{
    if (!GenerateHolidayYear(data, month.year(), state))
        return false;
    if (month.month() == 12 && !GenerateHolidayYear(data, month.year() + 1, state))
        return false;
    return rememberHolidayState(data, month, state);
}

void generateEmployees(db::FbTransaction& tr, const MasterData& m, const DemoOptions& options,
                       const QList<QDate>& days, DemoSummary& summary)
{
    // Seeded with the seed alone and kept over the whole loop, so the people depend on their order
    // but not on the bookings.
    DemoRandom names(options.seed);
    QList<QString> takenNames;
    EmployeeWriter writer(tr);
    for (int i = 0; i < options.employees; ++i) {
        const DemoEmployee e = makeEmployee(names, i, m, summary.first, takenNames);
        // The issues are collected with employee id 0, because the key is known only after
        // write(); the loop below fills it in.
        QList<DemoIssue> issues;
        const DayPlan bookings = planMonth(e, days, m, options, issues);
        const int id = writer.write(e, bookings);
        for (DemoIssue& issue : issues)
            issue.employeeId = id;
        summary.issues.append(issues);
        if (i == 0)
            summary.firstEmployeeId = id;
        ++summary.employees;
        summary.shiftEmployees += e.shift ? 1 : 0;
        summary.bookings += static_cast<int>(bookings.size());
    }
    summary.implausible = static_cast<int>(summary.issues.size());
    // Counts from the rows actually written and covers every group; one that no employee was drawn
    // into gets 0. It must run after the loop and needs a commit of its own.
    db::execSql(tr, u"UPDATE GRUPPEN G SET GRP_ANZ = (SELECT COUNT(*) FROM MITARBEITER M WHERE M.MA_GRPNR = G.GRP_ID)"_s);
    commit(tr);
}

} // namespace

DemoSummary GenerateDemoData(TData& data, const DemoOptions& options)
{
    DemoSummary summary;
    // Checked before anything is written. On failure the summary goes back with ok still false,
    // which is its default.
    if (!options.month.isValid() || options.state < 0 || options.state >= kFederalStateCount) {
        messages().error(u"Demo-Daten: Monat oder Bundesland ist ungültig."_s);
        return summary;
    }
    // Any day of the month is accepted and brought to the first. For May 2024 the last day is 1
    // June less one day, 31 May.
    summary.first = QDate(options.month.year(), options.month.month(), 1);
    summary.last = summary.first.addMonths(1).addDays(-1);
    if (!generateHolidays(data, summary.first, options.state))
        return summary;
    db::FbTransaction& tr = data.TrDef;
    try {
        tr.ensureStarted();
        const MasterData master = insertMasterData(tr, summary.first);
        // The master rows are committed on their own, so the first employee's transaction holds
        // nothing but that employee.
        commit(tr);
        const QList<QDate> days = workingDays(tr, summary.first, summary.last);
        summary.workingDays = static_cast<int>(days.size());
        generateEmployees(tr, master, options, days, summary);
        // The firm's name is written only when none is set. If storing it fails, ok stays false
        // although all employees are already in the database.
        summary.ok = !AnwenderUnset(data.BaseSettings.Anwender) || StoreAnwender(data, QString::fromUtf16(kDemoFirmName));
    } catch (const db::DbError& e) {
        // Undoes only what followed the last commit: holidays, master rows and employees committed
        // before the error stay in the database.
        tr.rollback();
        messages().error(u"Fehler beim Erzeugen der Demo-Daten\n"_s + e.message());
    }
    return summary;
}
