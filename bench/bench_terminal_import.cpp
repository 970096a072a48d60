// Times the booking import of a terminal: 10,000 bookings in one chain (come and go of 50
// employees over 100 days) imported by the synchronisation on the embedded database, against
// storing the same bookings with InsertBooking alone. Prints bookings per second of both and
// the ratio of their times.
//
//   bench_terminal_import [bookings]      (default 10000)

#include "database/data.h"
#include "database/fbstatement.h"
#include "engine/buchen.h"
#include "terminal/cpt.h"
#include "terminal/cptsync.h"
#include "terminal/cptsyncview.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kEmployees = 50;

// Takes the progress calls of the synchronisation without printing, so no output is timed, and
// answers that nobody cancelled.
class QuietView : public ICptSyncView
{
public:
    void AddLine(const QString& text, TCptLogColour) override { last = text; }
    void SetMaximum(int) override {}
    void SetProgress(int) override {}
    bool Cancelled() override { return false; }
    void Finished() override {}
    QString last;
};

// Employee number i gets the key 100000 + i, so number 7 has MA_ID 100007. insertSeconds adds the
// same offset itself; both must change together.
void addEmployees(TData& data)
{
    db::FbTransaction& tr = data.TrDef;
    tr.ensureStarted();
    for (int i = 1; i <= kEmployees; ++i)
        db::execSql(tr, QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) "
                                       "VALUES (?, ?, ?, '2020-01-01', 0)"),
                    {100000 + i, i, QStringLiteral("Bench %1").arg(i)});
    tr.commit();
}

TTermBooking booking(int employee, int kind, const QDate& day, QTime time)
{
    TTermBooking b;
    b.maNr = employee;
    b.kind = kind;
    b.moment = tv::fromDateAndTime(day, time);
    return b;
}

// Each employee comes at 7:00 plus a few minutes and goes at 15:30, day after day.
QList<TTermBooking> bookingsToImport(int count)
{
    // Goes through all employees before moving to the next day: i = 0 is employee 1 on 1 January,
    // i = 50 is employee 1 again on 2 January. 10,000 bookings need i up to 4999, which is day
    // offset 99, hence 100 days.
    QList<TTermBooking> bookings;
    const QDate first(2024, 1, 1);
    for (int i = 0; bookings.size() < count; ++i) {
        const int employee = i % kEmployees + 1;
        const QDate day = first.addDays(i / kEmployees);
        bookings.append(booking(employee, termkind::Kommt, day, QTime(7, employee % 30)));
        // An odd count ends with a come that has no go, so the list has exactly the length asked
        // for.
        if (bookings.size() < count)
            bookings.append(booking(employee, termkind::Geht, day, QTime(15, 30)));
    }
    return bookings;
}

// Encode supplies both the record text and the kind handed on to cpt_load. Loading stops at the
// first booking that fails, and the caller then gives up the whole measurement.
bool loadChain(const QList<TTermBooking>& bookings)
{
    const TTermEncode encode(QStringLiteral("CPT10"));
    for (const TTermBooking& b : bookings) {
        int kind = 0;
        QByteArray text;
        if (!encode.Encode(b, kind, text) || cpt_load(1, 1, 2, text.constData(), kind) != cpt::Ok)
            return false;
    }
    return true;
}

int storedBookings(TData& data)
{
    // Reads in a transaction of its own, begun and committed here; an empty result counts as 0.
    data.TrDef.ensureStarted();
    const int count = db::selectRows(data.TrDef, QStringLiteral("SELECT COUNT(*) FROM ZEITBU")).value(0).value(0).toInt();
    data.TrDef.commit();
    return count;
}

double seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// Times the import of the bookings from a terminal, on a fresh database.
double importSeconds(const QList<TTermBooking>& bookings, QTextStream& out)
{
    QTemporaryDir home, root;
    // Names the same temporary folder that CptTerminal is given as its root below.
    qputenv("TALLWERK_CPT_ROOT", root.path().toLocal8Bit());
    // Declared after its folder, so the data module is destroyed before the folder is removed.
    TData data(home.path());
    if (!data.DataModuleCreate())
        return -1;
    addEmployees(data);
    CptTerminal(root.path(), 1, 1).Configure([&](CptTerminalConfig& c) {
        c.configName = "CPT10";
        // Sized from the list, 10100 for 10,000 bookings, so that a larger count on the command
        // line raises the capacity too.
        c.capacity = static_cast<int>(bookings.size()) + 100;
    });
    if (!loadChain(bookings)) {
        out << "the bookings cannot be put on the terminal\n";
        return -1;
    }
    QuietView view;
    // Only the last of the eight steps is switched on, which keeps other synchronisation work out
    // of the time.
    const TCptSteps steps {false, false, false, false, false, false, false, true};
    TCptSync sync(data, view, {1, 1, 1, QStringLiteral("CPT10")}, steps);
    init_bbs();
    QElapsedTimer timer;
    timer.start();
    const TCptSyncOutcome outcome = sync.Run();
    // Taken before the check below, whose count query would otherwise be timed as well.
    const double elapsed = seconds(timer);
    // The outcome alone is not enough: an import that stored fewer bookings would look faster than
    // it is, so the rows are counted too.
    if (outcome != TCptSyncOutcome::Completed || storedBookings(data) != int(bookings.size())) {
        out << "the import failed: " << storedBookings(data) << " of " << bookings.size() << " stored\n";
        return -1;
    }
    return elapsed;
}

// Times storing the same bookings with InsertBooking alone, on a fresh database.
double insertSeconds(const QList<TTermBooking>& bookings)
{
    QTemporaryDir home;
    TData data(home.path());
    if (!data.DataModuleCreate())
        return -1;
    addEmployees(data);
    // Work is opened before the timer starts; the time covers the loop of InsertBooking calls and
    // the translation of each kind.
    data.BeginWork();
    QElapsedTimer timer;
    timer.start();
    // A result of 0 counts as failure and ends the measurement with -1, as a partial time could
    // not be compared.
    for (const TTermBooking& b : bookings)
        if (InsertBooking(data, TTermDecode::BookingKind(b.kind), 100000 + b.maNr, 0, QString(), b.moment, QString(),
                          QString()) == 0)
            return -1;
    return seconds(timer);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    QTextStream out(stdout);
    const QList<TTermBooking> bookings = bookingsToImport(count);
    const double insertOnly = insertSeconds(bookings);
    const double import = importSeconds(bookings, out);
    // Both functions report failure as a negative time, which must not reach the divisions below.
    if (insertOnly < 0 || import < 0)
        return 1;
    out << "bookings: " << count << " in one chain, " << kEmployees << " employees, each run on a fresh database\n"
        << "terminal import:       " << import << " s, " << count / import << " bookings/s\n"
        << "InsertBooking alone:   " << insertOnly << " s, " << count / insertOnly << " bookings/s\n"
        << "ratio import / InsertBooking alone: " << import / insertOnly << "\n";
    return 0;
}
