/*
 * Decides whether a master row may be deleted or renumbered, and carries out the delete, from one
 * fixed list of the columns that hold its key elsewhere. The list for the chosen table comes from
 * References; Find counts the rows behind each entry, and the refusal texts and the note select
 * from that result by what a delete does to the rows. Delete does its own counting inside the
 * shared transaction, so its outcome does not depend on an earlier call of Refusal.
 */
#include "masterdata/stammdatenbezuege.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/sharedtransaction.h"

namespace {

using Reference = TStammdatenBezuege::Reference;
using OnDelete = TStammdatenBezuege::OnDelete;

Reference refuses(const char* table, const char* column, const char16_t* label)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), QString::fromUtf16(label), OnDelete::Refuses, false};
}

Reference emptiedBySchema(const char* table, const char* column, const char16_t* label)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), QString::fromUtf16(label), OnDelete::Empties, false};
}

// Has the same OnDelete as emptiedBySchema, so the messages treat both alike. The flag set here is
// what makes Delete issue an update for the column; without it the column would be left to the
// database.
Reference emptiedHere(const char* table, const char* column, const char16_t* label)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), QString::fromUtf16(label), OnDelete::Empties, true};
}

Reference goesAlong(const char* table, const char* column, const char16_t* label)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), QString::fromUtf16(label), OnDelete::GoesAlong, false};
}

const QString kNotDeleted = QStringLiteral(" kann nicht gelöscht werden, weil noch Daten darauf verweisen:");
const QString kNotRenumbered = QStringLiteral(" kann nicht umnummeriert werden, weil noch Daten darauf verweisen:");

} // namespace

TStammdatenBezuege::TStammdatenBezuege(TData& data, Table table) : m_data(data), m_table(table) {}

// The lists are local statics, built once and kept until the program ends, so callers may hold on
// to the returned reference. A column entered here takes part in the counting, the messages and
// the delete without further code.
const QList<TStammdatenBezuege::Reference>& TStammdatenBezuege::References(Table table)
{
    static const QList<Reference> groups = {
        emptiedBySchema("MITARBEITER", "MA_GRPNR", u"Mitarbeiter der Gruppe (ihre Gruppe wird geleert)"),
    };
    static const QList<Reference> wageTypes = {
        refuses("ZEITBU", "ZS_LAID", u"Zeitbuchungen mit dieser Lohnart"),
        refuses("ZBKOMP", "LAID", u"ausgewertete Buchungsbestandteile mit dieser Lohnart"),
        emptiedBySchema("MITARBEITER", "MA_STANDARDLOHNARTID",
                        u"Mitarbeiter mit dieser Standardlohnart (ihre Standardlohnart wird geleert)"),
        goesAlong("LA_AUSWEIS", "LAAW_LAID", u"Lohnart-Ausweise (werden mit gelöscht)"),
    };
    static const QList<Reference> costCentres = {
        refuses("KOSTAUF", "KST_NR", u"Kostenanteile von Mitarbeitern"),
        emptiedHere("MITARBEITER", "KST_NR", u"Mitarbeiter mit dieser Kostenstelle (ihre Kostenstelle wird geleert)"),
    };
    static const QList<Reference> kinds = {
        refuses("MIKAL", "MIKAL_ABW", u"Kalendertage, an denen dieser Grund gebucht ist"),
    };
    static const QList<Reference> tariffs = {
        refuses("MITARBEITER", "TRF_NR", u"Mitarbeiter mit diesem Tarif"),
    };
    static const QList<Reference> accounts = {
        refuses("ANWESABW", "KONTO_NR", u"Anwesen-/Abwesenheitsgründe, die auf dieses Konto buchen"),
        refuses("ZUSCHLAG", "KTO_NR", u"Zuschläge, die auf dieses Konto gehen"),
        refuses("KONTENDAT", "KTD_NR", u"Buchungen auf diesem Konto"),
    };
    switch (table) {
    case Table::Gruppe: return groups;
    case Table::Lohnart: return wageTypes;
    case Table::Kostenstelle: return costCentres;
    case Table::AnwesenheitsArt: return kinds;
    case Table::Tarif: return tariffs;
    case Table::Zeitkonto: return accounts;
    }
    return groups;
}

QString TStammdatenBezuege::MasterTable(Table table)
{
    switch (table) {
    case Table::Gruppe: return QStringLiteral("GRUPPEN");
    case Table::Lohnart: return QStringLiteral("LOHNARTEN");
    case Table::Kostenstelle: return QStringLiteral("KOSTENST");
    case Table::AnwesenheitsArt: return QStringLiteral("ANWESABW");
    case Table::Tarif: return QStringLiteral("TARIF");
    case Table::Zeitkonto: return QStringLiteral("ZEITKONTEN");
    }
    return {};
}

QString TStammdatenBezuege::KeyColumn(Table table)
{
    switch (table) {
    case Table::Gruppe: return QStringLiteral("GRP_ID");
    case Table::Lohnart: return QStringLiteral("LA_ID");
    case Table::Kostenstelle: return QStringLiteral("KST_ID");
    case Table::AnwesenheitsArt: return QStringLiteral("ANWABW_ID");
    case Table::Tarif: return QStringLiteral("TARIF_ID");
    case Table::Zeitkonto: return QStringLiteral("KNTO_NR");
    }
    return {};
}

// Differs from KeyColumn for time accounts alone, whose rows are named by their number elsewhere
// but identified by an id of their own.
QString TStammdatenBezuege::RowKeyColumn(Table table)
{
    return table == Table::Zeitkonto ? QStringLiteral("KNTO_ID") : KeyColumn(table);
}

int TStammdatenBezuege::count(const Reference& reference, int key, bool& ok)
{
    // Referring rows without an account hold 0, so counting that number would report all of them
    // as references. No statement runs here, and ok keeps its value.
    if (m_table == Table::Zeitkonto && key == 0)
        return 0;
    TSqlAccess& sql = m_data.Sql;
    const int n = sql.Ibcount(reference.table, {reference.column + QLatin1Char('='), key});
    // The flag can only fall from true to false, so a caller sets it to true once, passes it
    // through a whole loop and tests it at the end. LastOk has to be asked right after the count,
    // before another statement runs.
    ok = ok && sql.LastOk();
    return n;
}

// Goes on to the next reference after a failed read. References without rows are left out, so an
// empty list means "not referred to" only together with a result of true.
bool TStammdatenBezuege::Find(int key, QList<Found>& found)
{
    found.clear();
    bool ok = true;
    for (const Reference& reference : References(m_table)) {
        const int n = count(reference, key, ok);
        if (n > 0)
            found.append({reference, n});
    }
    return ok;
}

QString TStammdatenBezuege::refusalText(const QString& subject, const QString& why, const QList<Found>& refusing)
{
    QString text = subject + why;
    // Each reference gets a line of its own, set off by a carriage return. Three bookings of a
    // wage type add the line "Zeitbuchungen mit dieser Lohnart: 3".
    for (const Found& f : refusing)
        text += QStringLiteral("\r%1: %2").arg(f.reference.label).arg(f.count);
    return text;
}

QString TStammdatenBezuege::Refusal(int key, const QString& subject)
{
    QList<Found> found;
    if (!Find(key, found))
        return subject + QStringLiteral(" kann nicht gelöscht werden: die Verweise darauf konnten nicht gelesen werden.");
    // References that are emptied or go along do not stand in the way of a delete; Note picks up
    // exactly those, so the two texts share no line.
    QList<Found> refusing;
    for (const Found& f : std::as_const(found))
        if (f.reference.onDelete == OnDelete::Refuses)
            refusing.append(f);
    return refusing.isEmpty() ? QString() : refusalText(subject, kNotDeleted, refusing);
}

// Every reference counts here, also those a delete would empty: they hold the old key.
QString TStammdatenBezuege::RenumberRefusal(int key, const QString& subject)
{
    QList<Found> found;
    if (!Find(key, found))
        return subject + QStringLiteral(" kann nicht umnummeriert werden: die Verweise darauf konnten nicht gelesen werden.");
    return found.isEmpty() ? QString() : refusalText(subject, kNotRenumbered, found);
}

QString TStammdatenBezuege::Note(int key)
{
    QList<Found> found;
    Find(key, found);
    QStringList lines;
    for (const Found& f : std::as_const(found))
        if (f.reference.onDelete != OnDelete::Refuses)
            lines << QStringLiteral("%1: %2").arg(f.reference.label).arg(f.count);
    return lines.join(QLatin1Char('\r'));
}

// Everything that decides or changes something runs inside the callable. Each "return false" in it
// makes InOneTransaction roll back, so columns already emptied get their old values back when a
// later statement fails.
bool TStammdatenBezuege::Delete(int key, const QString& subject, int rowKey)
{
    TSqlAccess& sql = m_data.Sql;
    QString refusal;
    const bool done = InOneTransaction(m_data, [&] {
        QList<Found> refusing;
        bool ok = true;
        for (const Reference& reference : References(m_table)) {
            if (reference.onDelete != OnDelete::Refuses)
                continue;
            if (const int n = count(reference, key, ok); n > 0)
                refusing.append({reference, n});
        }
        // Tested before the refusal, because after a failed read the list may lack references and
        // would give the clerk an incomplete reason.
        if (!ok)
            return false;
        if (!refusing.isEmpty()) {
            refusal = refusalText(subject, kNotDeleted, refusing);
            return false;
        }
        // Emptying comes before the delete, so that no employee is left with the key of a row that
        // is gone. Of the lists above only the one for cost centres has such an entry: deleting
        // cost centre 7 empties KST_NR in the MITARBEITER rows that hold 7. For the other tables
        // the loop changes nothing.
        for (const Reference& reference : References(m_table)) {
            if (!reference.emptiedHere)
                continue;
            sql.IBUpdate(reference.table, {reference.column, QVariant()}, {reference.column + QLatin1Char('='), key});
            if (!sql.LastOk())
                return false;
        }
        // A wage type with key 5 is deleted by LA_ID = 5, as rowKey stays 0. A time account with
        // number 12 and row id 40 is counted by 12 but deleted by KNTO_ID = 40, so its caller has
        // to pass 40 as rowKey.
        sql.IBDelete(MasterTable(m_table), {RowKeyColumn(m_table) + QLatin1Char('='), rowKey != 0 ? rowKey : key});
        return sql.LastOk();
    });
    // Shown only after the transaction has been rolled back, so that it does not stay open while
    // the clerk reads the message. A failed statement leaves the text empty and adds no message
    // here.
    if (!refusal.isEmpty())
        messages().warning(refusal);
    return done;
}
