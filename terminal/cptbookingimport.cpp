#include "terminal/cptbookingimport.h"

#include "database/countedtext.h"
#include "database/data.h"
#include "database/messages.h"
#include "engine/buchen.h"
#include "terminal/cpt.h"
#include "terminal/cptsyncrun.h"
#include "terminal/termdecode.h"

#include <QDateTime>

namespace {

constexpr int kBookingChain = 2;
// Every record is marked with its kind + 1; these are the statuses of the kinds 0x10-0x80.
constexpr int kReleasedStatuses[] = {0x11, 0x21, 0x31, 0x41, 0x51, 0x61, 0x71, 0x81};
// The mark of a record cut short, whose kind byte may be missing.
constexpr int kCutShortStatus = 0xFF;
// Stored bookings are counted back in groups of this many keys.
constexpr int kVerifyGroup = 200;

const QString kDeleted = QStringLiteral(" - gelöscht!");

} // namespace

TCptBookingImport::TCptBookingImport(TCptSyncRun& run, const QString& rejectFilePath)
    : m_run(run), m_rejects(rejectFilePath)
{
}

void TCptBookingImport::Run()
{
    m_run.Heading(QStringLiteral("!!! Buchungen"));
    m_run.Data().BeginWork();
    m_run.StartProgress(2 * m_run.ChainCount(kBookingChain));
    QList<TBuch> bookings;
    const bool anyRead = readRecords(bookings);
    write(bookings);
    m_run.CheckCancelled();
    keepRejects();
    if (anyRead)
        release();
    if (m_alreadyStored > 0)
        m_run.Line(QStringLiteral("%1 Buchungen waren schon gespeichert!").arg(m_alreadyStored), TCptLogColour::Blue);
    m_run.Line(QStringLiteral("%1 Buchungen wurden importiert!").arg(m_imported), TCptLogColour::Blue);
    m_run.EmptyLine();
    m_run.Commit();
}

bool TCptBookingImport::readRecords(QList<TBuch>& bookings)
{
    TTermDecode decode(m_run.Target().configName, m_run.Today().year());
    const QDateTime imported = QDateTime::currentDateTime();
    bool anyRead = false;
    const auto reject = [&](const CptRecord& record, const QString& reason) {
        m_run.Line(reason + kDeleted, TCptLogColour::Red);
        m_rejects.Add(imported, m_run.Target().system, m_run.Target().node, record, reason);
        m_run.LowerMaximum();
    };
    // What was written of a record the terminal cut short is kept in the reject file, and
    // the record leaves the terminal with the others.
    const auto cutShort = [&](const CptRecord& record) {
        m_run.CheckCancelled();
        anyRead = true;
        m_run.Advance();
        m_run.Mark(kCutShortStatus);
        m_anyCutShort = true;
        reject(record, TCptSyncRun::CutShortText(kBookingChain, record));
    };
    m_run.ReadChain(kBookingChain, [&](const CptRecord& record) {
        m_run.CheckCancelled();
        anyRead = true;
        m_run.Advance();
        decode.Decode(record);
        m_run.Mark(decode.Kind() + 1);
        if (const QString reason = rejection(decode); !reason.isEmpty()) {
            reject(record, reason);
            return;
        }
        int wageTypeId = 0;
        if (decode.Kind() == termkind::LohnartBeginn) {
            wageTypeId = m_run.WageTypeId(decode.LaNr());
            if (wageTypeId == 0)
                m_run.Line(QStringLiteral("Lohnart \"%1\" ist falsch!").arg(decode.LaNr()), TCptLogColour::Red);
        }
        bookings.append(TBuch::FromRecord(decode, m_run.EmployeeId(decode.MaNr()), wageTypeId));
    }, cutShort);
    return anyRead;
}

QString TCptBookingImport::rejection(const TTermDecode& record)
{
    if (record.MaNr() == 0)
        return record.Digits().left(6) + QStringLiteral(" - MitarbeiterNr ist Null!");
    if (m_run.EmployeeId(record.MaNr()) == 0)
        return QStringLiteral("Keine Mitarbeiter mit Nr %1!").arg(record.MaNr());
    if (record.DateTime() == 0)
        return QStringLiteral("Datum \"%1\" ist falsch!").arg(record.Digits().mid(6, 10));
    return QString();
}

// In the order the terminal recorded them, so that the presence status ends on the latest
// booking. Each booking is stored in a transaction of its own that first looks for an
// identical one, so that a record imported before (an earlier run that stopped, another
// workstation importing the same records) is stored once.
void TCptBookingImport::write(const QList<TBuch>& bookings)
{
    TData& data = m_run.Data();
    QList<int> stored;
    for (const TBuch& b : bookings) {
        m_run.CheckCancelled();
        const int errors = m_run.DatabaseErrors();
        const TStoredBooking result = InsertBookingOnce(data, b.kind, b.employeeId, b.wageTypeId, b.order, b.moment,
                                                        b.costCentre, b.costCarrier);
        m_run.CheckDatabase(errors);
        if (result.key == 0)
            throw TCptStepFailed(TCptStepFailed::Reason::Database);
        if (result.alreadyStored) {
            ++m_alreadyStored;
        } else {
            stored.append(result.key);
            ++m_imported;
        }
        m_run.Advance();
    }
    verifyStored(stored);
}

// A commit that failed inside InsertBooking is shown but not handed back; reading the new
// bookings back proves they are stored before their records leave the terminal.
void TCptBookingImport::verifyStored(const QList<int>& ids)
{
    TSqlAccess& sql = m_run.Data().Sql;
    for (qsizetype from = 0; from < ids.size(); from += kVerifyGroup) {
        const QList<int> group = ids.mid(from, kVerifyGroup);
        QVariantList params;
        for (const int id : group)
            params << id;
        QStringList marks(group.size(), QStringLiteral("?"));
        const int errors = m_run.DatabaseErrors();
        int found = 0;
        if (sql.IBSelect(QStringLiteral("SELECT COUNT(*) FROM ZEITBU WHERE ZS_ID IN (%1)").arg(marks.join(u',')), params) > 0)
            found = sql.Query().Value(0, 0).toInt();
        sql.IBCloseSelect();
        m_run.CheckDatabase(errors);
        if (found != group.size()) {
            messages().error(QStringLiteral("Von %1 importierten Buchungen sind nur %2 gespeichert. "
                                            "Die Buchungen bleiben auf dem Terminal.")
                                 .arg(group.size())
                                 .arg(found));
            throw TCptStepFailed(TCptStepFailed::Reason::Database);
        }
    }
}

void TCptBookingImport::keepRejects()
{
    const int count = m_rejects.Count();
    if (count == 0)
        return;
    QString error;
    if (!m_rejects.Write(&error)) {
        messages().error(QStringLiteral("Die abgewiesenen Sätze können nicht in \"%1\" gesichert werden: %2\r"
                                        "Die Buchungen bleiben auf dem Terminal.")
                             .arg(m_rejects.Path(), error));
        throw TCptStepFailed(TCptStepFailed::Reason::File);
    }
    m_run.Line(CountedText(count, QStringLiteral("1 abgewiesener Satz ist in \"%2\" gesichert."),
                           QStringLiteral("%1 abgewiesene Sätze sind in \"%2\" gesichert."))
                   .arg(m_rejects.Path()),
               TCptLogColour::Red);
}

void TCptBookingImport::release()
{
    for (const int status : kReleasedStatuses)
        m_run.Release(kBookingChain, status);
    if (m_anyCutShort)
        m_run.Release(kBookingChain, kCutShortStatus);
}
