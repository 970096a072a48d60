/*
 * Imports the badges waiting in a terminal chain into table AUSWEIS. Run loads the known badges
 * into a list once, then passes the chain's badge records to take, which finds the employee, asks
 * the clerk when the number already has an owner, and inserts the row. A badge new to the list is
 * added to it, so later records of the same run are compared with it too.
 */
#include "terminal/cptbadgeimport.h"

#include "database/data.h"
#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cptsyncrun.h"
#include "terminal/cptwantedlists.h"

namespace {

constexpr int kRegisteredBadgeChain = 3;
constexpr int kBadgeKind = 0x10;
constexpr int kDeleteStatus = 255;

} // namespace

QString TCptBadgeImport::BadgeNumberOf(const QByteArray& text)
{
    const QString t = QString::fromLatin1(text);
    const qsizetype pad = t.indexOf(QLatin1Char('_'));
    // "12345_____000042" gives "12345", while "1234567890000042" has no underscore and gives
    // "1234567890".
    return pad >= 0 ? t.left(pad) : t.left(10);
}

void TCptBadgeImport::Run()
{
    m_run.Heading(QStringLiteral("!!! Mitarbeiterausweise importieren"));
    m_run.Data().BeginWork();
    TCptWantedList wanted = TCptWantedLists::EmployeeBadges(m_run, false);
    m_run.StartProgress(m_run.ChainCount(kRegisteredBadgeChain));
    int skipped = 0, inserted = 0;
    m_run.ReadChain(kRegisteredBadgeChain, [&](const CptRecord& record) {
        m_run.CheckCancelled();
        if (record.Kind() == kBadgeKind) {
            // Marked before the outcome is known, so a record that is declined or has no employee
            // leaves the chain with the stored ones.
            m_run.Mark(kDeleteStatus);
            ++(take(record.Text(), wanted) ? inserted : skipped);
        }
        m_run.Advance();
    });
    m_run.CheckCancelled();   // a cancel during the last record's question still counts
    m_run.Commit();
    // Only now that the new badges are stored may their records leave the terminal.
    if (skipped + inserted > 0)
        m_run.Release(kRegisteredBadgeChain, kDeleteStatus);
    m_run.Line(QStringLiteral("%1 - übergangen!").arg(skipped), TCptLogColour::Blue);
    m_run.Line(QStringLiteral("%1 - eingefügt!").arg(inserted), TCptLogColour::Blue);
    m_run.EmptyLine();
}

bool TCptBadgeImport::take(const QByteArray& text, TCptWantedList& wanted)
{
    bool isNumber = false;
    // In "12345_____000042" the six characters from position 10 give 42. When they are no number,
    // the lookup is skipped and the message below shows 0.
    const int number = QString::fromLatin1(text).mid(10, 6).toInt(&isNumber);
    const int employeeId = isNumber ? m_run.EmployeeId(number) : 0;
    if (employeeId == 0) {
        m_run.Line(QStringLiteral("Keine Mitarbeiter mit Nr %1!").arg(number), TCptLogColour::Red);
        return false;
    }
    if (wanted.Contains(kBadgeKind, text))
        return false;
    const QString badge = BadgeNumberOf(text);
    const QString employee = m_run.EmployeeName(employeeId);
    const bool take = confirmedDespiteOwners(employee, badge, wanted);
    if (take)
        insertBadge(employeeId, badge);
    // Added even after a "No", so that an identical record later in the chain is passed over
    // without a second question.
    wanted.Add({kBadgeKind, text, employee});
    return take;
}

bool TCptBadgeImport::confirmedDespiteOwners(const QString& employee, const QString& badge,
                                             const TCptWantedList& wanted)
{
    // Asks once for each entry with this number, so two owners mean two questions, and the first
    // answer other than Yes ends the loop.
    for (const TCptEntry& entry : wanted.Entries()) {
        if (BadgeNumberOf(entry.text).compare(badge, Qt::CaseInsensitive) != 0)
            continue;
        const QString question =
            QStringLiteral("Sie wollen zum Mitarbeiter \"%1\" die AusweisNr \"%2\" einsetzen, die schon gehört anderem "
                           "Mitarbeiter \"%3\".\rMöchten Sie trotzdem einsetzen?")
                .arg(employee, badge, entry.owner);
        if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
            return false;
    }
    return true;
}

void TCptBadgeImport::insertBadge(int employeeId, const QString& badge)
{
    TData& data = m_run.Data();
    const int errors = m_run.DatabaseErrors();
    const int id = data.NewId();
    // The exception leaves Run before Commit and Release, so the marked records stay in the chain.
    if (id == 0)
        throw TCptStepFailed(TCptStepFailed::Reason::Database);
    // The terminal number is part of a column name: terminal 3 sets AW_TERM3 to 1.
    data.Sql.IBInsert(QStringLiteral("AUSWEIS"),
                      {QStringLiteral("AW_ID"), id, QStringLiteral("AW_MAID"), employeeId, QStringLiteral("AW_NR"), badge,
                       QStringLiteral("AW_TERM%1").arg(m_run.Target().terminalNumber), QStringLiteral("1"),
                       QStringLiteral("AW_BEGIN"), m_run.Today()});
    m_run.CheckDatabase(errors);
}
