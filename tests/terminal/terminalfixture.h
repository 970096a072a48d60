/*
 * Each test gets its own database and terminal root; SetUp points the terminal code at the root
 * through an environment variable and writes a first configuration. Helpers fill the database and
 * the chains, run passes both to a TCptSync, and chain, bookings and lastLines show the outcome.
 * configure also sets configName, which swipe and run use, so a different configuration must be
 * set before calling them.
 */
#pragma once

// A terminal in a temporary terminal root beside a fresh database, for the tests of the
// synchronisation: employees, badges and wage types in the database, records on the
// terminal's chains, and a view that records what a run reports.

#include "database/timevalue.h"
#include "terminal/cpt.h"
#include "terminal/cptsync.h"
#include "terminal/cptsyncview.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"
#include "tests/support/testdata.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace terminal_fixture {

using namespace Qt::Literals::StringLiterals;

// The day of the runs: it decides which badges are current and the century of the
// two-digit years.
const QDate kToday(2024, 3, 11);
// Exactly one week before kToday, which is a Monday as well.
const QDate kMonday(2024, 3, 4);

inline QString colourName(TCptLogColour colour)
{
    switch (colour) {
    case TCptLogColour::Red: return u"rot"_s;
    case TCptLogColour::Green: return u"grün"_s;
    case TCptLogColour::Blue: return u"blau"_s;
    // Black leaves the switch for the return below it, which also catches values outside the
    // enumeration. Without a default label, compilers can warn when a new colour is not handled.
    case TCptLogColour::Black: break;
    }
    return u"schwarz"_s;
}

// Records the log as "<colour>: <text>" lines. onCallback runs at every call the run makes
// on the view, in the order made (for faults injected between two terminal calls).
class RecordingView : public ICptSyncView
{
public:
    void AddLine(const QString& text, TCptLogColour colour) override
    {
        // The view's state is updated before the hook runs, here and in the next two methods, so
        // the hook sees the call it is reacting to.
        lines << colourName(colour) + u": "_s + text;
        callback();
    }
    void SetMaximum(int m) override
    {
        maximum = m;
        callback();
    }
    void SetProgress(int position) override
    {
        positions << position;
        callback();
    }
    bool Cancelled() override
    {
        // Counted before the comparison: cancelAtAsk = 3 answers false twice and true from the
        // third question on. The hook runs before the answer is worked out, so it can still change
        // cancelAtAsk.
        ++asks;
        callback();
        return cancelAtAsk > 0 && asks >= cancelAtAsk;
    }
    // Sets the flag only; this call is not counted in callbacks and does not run the hook.
    void Finished() override { finished = true; }

    QStringList lines;
    int maximum = 0;
    QList<int> positions;
    int asks = 0;
    int cancelAtAsk = 0;        // 0: never
    bool finished = false;
    int callbacks = 0;
    std::function<void(int)> onCallback;

private:
    void callback()
    {
        // The hook receives a number starting at 1, so it can act at exactly the nth call.
        ++callbacks;
        if (onCallback)
            onCallback(callbacks);
    }
};

// Equality includes the status; tests that compare only kind and text can pass the list through
// unmarked first.
struct Record
{
    int kind = 0;
    QByteArray text;
    int status = 0;
    bool operator==(const Record&) const = default;
};

// Kind and status appear as two hex digits: kind 5, text "0012" and status 16 give "05 0012 s10".
inline std::string show(const QList<Record>& records)
{
    QStringList out;
    for (const Record& r : records)
        out << u"%1 %2 s%3"_s.arg(r.kind, 2, 16, QLatin1Char('0'))
                   .arg(QString::fromLatin1(r.text))
                   .arg(r.status, 2, 16, QLatin1Char('0'));
    return out.join(u" | "_s).toStdString();
}

class TerminalFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        qputenv("TALLWERK_CPT_ROOT", root.path().toLocal8Bit());
        init_bbs();
        configure("CPT10");
    }
    void TearDown() override
    {
        init_bbs();
        // The environment belongs to the whole process, so a later test would otherwise inherit
        // the path of a folder that is deleted with this fixture.
        qunsetenv("TALLWERK_CPT_ROOT");
    }

    TData& data() { return *t.data; }
    CptTerminal terminal() const { return CptTerminal(root.path(), 1, 1); }

    void configure(const QByteArray& name, int capacity = CptTerminalConfig::kDefaultCapacity)
    {
        configName = QString::fromLatin1(name);
        ASSERT_EQ(terminal().Configure([&](CptTerminalConfig& c) {
            c.configName = name;
            c.capacity = capacity;
        }), cpt::Ok);
    }

    // Database rows.
    void employee(int id, int number, const QString& firstName, const QString& name, const QVariantList& more = {})
    {
        QVariantList columns{u"MA_ID"_s, id, u"MA_NR"_s, number, u"MA_VNAME"_s, firstName, u"MA_NAME"_s, name};
        // A default is added only if `more` does not name the column, because both together would
        // list it twice in the INSERT.
        if (!more.contains(u"MA_EINTDAT"_s))
            columns << u"MA_EINTDAT"_s << QDate(2020, 1, 1);
        if (!more.contains(u"MA_AUSGESCHIE"_s))
            columns << u"MA_AUSGESCHIE"_s << 0;
        t.insert(u"MITARBEITER"_s, columns + more);
    }
    // A given `more` replaces the default list as a whole, so AW_TERM1 is then set only if `more`
    // contains it.
    void badge(int id, int employeeId, const QString& number, const QVariantList& more = {u"AW_TERM1"_s, u"1"_s})
    {
        t.insert(u"AUSWEIS"_s, QVariantList{u"AW_ID"_s, id, u"AW_MAID"_s, employeeId, u"AW_NR"_s, number} + more);
    }
    void wageType(int id, int number, const QString& name, int toTerminals = 1)
    {
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, id, u"LA_NR"_s, number, u"LA_NAME"_s, name, u"LA_TERM"_s, toTerminals});
    }
    void wageTypeBadge(int id, int wageTypeId, const QString& number, const QVariantList& more)
    {
        t.insert(u"LA_AUSWEIS"_s, QVariantList{u"LAAW_ID"_s, id, u"LAAW_LAID"_s, wageTypeId, u"LAAW_NR"_s, number} + more);
    }

    // Terminal records.
    static void load(int chain, int kind, const QByteArray& text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the statements
        // after the call still run.
        ASSERT_EQ(cpt_load(1, 1, chain, text.constData(), kind), cpt::Ok) << text.constData();
    }
    // A booking as this terminal writes it.
    void swipe(int maNr, int kind, const QDateTime& moment, int laNr = 0, const QString& costCentre = {},
               const QString& costCarrier = {}, const QString& order = {})
    {
        TTermBooking b{maNr, kind, tv::fromDateTime(moment), laNr, costCentre, costCarrier, order};
        int kindByte = 0;
        QByteArray text;
        QString error;
        // The text depends on the configuration named by configName. If encoding fails, nothing is
        // put on the chain.
        ASSERT_TRUE(TTermEncode(configName).Encode(b, kindByte, text, &error)) << error.toStdString();
        load(2, kindByte, text);
    }
    QList<Record> chain(int n) const
    {
        QList<CptChainFile::Record> records;
        // EXPECT is needed here, since ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(terminal().Chain(n).ReadAll(records), cpt::Ok);
        QList<Record> out;
        for (const auto& r : records)
            out << Record{r.kind, r.text, r.status};
        return out;
    }
    // Removes every record of the chain, whatever its status.
    void clearChain(int n)
    {
        // chain has read the full list before the first release, so the loop does not depend on
        // the shrinking chain. Each pass hands Release the status read for that record.
        for (const Record& r : chain(n))
            ASSERT_EQ(terminal().Chain(n).Release(static_cast<quint8>(r.status)), cpt::Ok);
    }
    QList<Record> unmarked(const QList<Record>& records) const
    {
        QList<Record> out;
        // Taken by value, so the caller's list keeps its statuses.
        for (Record r : records) {
            r.status = 0;
            out << r;
        }
        return out;
    }

    // One run with the given steps for terminal slot 1.
    TCptSyncOutcome run(const TCptSteps& steps, RecordingView& view, int terminalNumber = 1)
    {
        TCptSync sync(data(), view, {1, 1, terminalNumber, configName}, steps);
        sync.SetToday(kToday);
        // With an empty rejectPath the setter is not called at all, so TCptSync keeps its own
        // setting.
        if (!rejectPath.isEmpty())
            sync.SetRejectFilePath(rejectPath);
        init_bbs();
        return sync.Run();
    }
    // Keeps only the log lines of its temporary view. A test that needs the progress values, a
    // cancellation or the hook passes its own view to the other overload.
    TCptSyncOutcome run(const TCptSteps& steps)
    {
        RecordingView view;
        const TCptSyncOutcome outcome = run(steps, view);
        lastLines = view.lines;
        return outcome;
    }

    static TCptSteps none()
    {
        return {false, false, false, false, false, false, false, false};
    }
    // The step is chosen by a pointer to member, and the other fields stay as none() sets them.
    static TCptSteps only(bool TCptSteps::*step)
    {
        TCptSteps s = none();
        s.*step = true;
        return s;
    }

    // The stored bookings as "MA_ID kind dd.MM.yyyy HH:mm la=.. kst=.. ktr=.. au=.." in the order stored.
    QStringList bookings()
    {
        // A booking of employee 7 with kind 1 and no further data reads "7 1 04.03.2024 08:00 la=0
        // kst= ktr= au=", as null columns convert to 0 or empty text. The last three texts are
        // filled in by one arg call, so a percent sign in one of them is not taken for a
        // placeholder.
        QStringList out;
        for (const QVariantList& r :
             t.rows(u"SELECT ZS_MAID, ZS_ART, ZS_BUTIME, ZS_LAID, ZS_KST, ZS_KTR, ZS_AUFTRAG FROM ZEITBU ORDER BY ZS_ID"_s))
            out << u"%1 %2 %3 la=%4 kst=%5 ktr=%6 au=%7"_s.arg(r[0].toInt())
                       .arg(r[1].toInt())
                       .arg(r[2].toDateTime().toString(u"dd.MM.yyyy HH:mm"_s))
                       .arg(r[3].toInt())
                       .arg(r[4].toString(), r[5].toString(), r[6].toString());
        return out;
    }

    // GoogleTest creates a new fixture object for each test, so rows, chains and paths do not
    // carry over.
    testing_support::TestData t;
    QTemporaryDir root;
    QString configName;
    QString rejectPath;
    QStringList lastLines;
};

inline std::string joined(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

} // namespace terminal_fixture
