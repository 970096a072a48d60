/*
 * Loads, creates, checks and stores one LOHNARTEN row together with the LA_AUSWEIS rows that carry
 * its key. Create or Load sets m_key and opens the badge model through openBadges, so one of them
 * has to succeed before the other calls have a row to work on. The row's own values travel as a
 * Values struct of typed text: Check judges it, Save converts and writes it, and m_values keeps
 * the last stored state. Badge rows take their own path through the editable model, whose
 * validator is badgeRefusal. m_new marks a row that was created here and not yet saved, which is
 * what Cancel goes by.
 */
#include "masterdata/lohnartdaten.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/countrows.h"
#include "masterdata/sharedtransaction.h"

namespace {

const QString kTable = QStringLiteral("LOHNARTEN");

// An ORDER BY column cannot be bound as a parameter, so it is picked from fixed texts by the enum.
// LAAW_ID as the second key gives badges with equal numbers or dates a stable order; Begin, for
// example, ends in "ORDER BY LAAW_BEGIN, LAAW_ID".
QString badgeSelect(TLohnartDaten::BadgeOrder order)
{
    QString by;
    switch (order) {
    case TLohnartDaten::BadgeOrder::Number: by = QStringLiteral("LAAW_NR"); break;
    case TLohnartDaten::BadgeOrder::Begin: by = QStringLiteral("LAAW_BEGIN"); break;
    case TLohnartDaten::BadgeOrder::End: by = QStringLiteral("LAAW_ENDE"); break;
    }
    return QStringLiteral("SELECT * FROM LA_AUSWEIS WHERE LAAW_LAID = ? ORDER BY ") + by + QStringLiteral(", LAAW_ID");
}

// A whole number as typed, or nothing for an empty text; ok false for anything else.
QVariant optionalInteger(const QString& text, bool& ok)
{
    const QString trimmed = text.trimmed();
    ok = true;
    if (trimmed.isEmpty())
        return {};
    // toInt clears ok for a text such as "12a" and also for a number beyond the int range, so
    // "2147483648" is refused while "-5" passes.
    const int value = trimmed.toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

} // namespace

TLohnartDaten::TLohnartDaten(TData& data, QObject* parent)
    : QObject(parent), m_data(data), m_badges(data, QStringLiteral("LA_AUSWEIS"), QStringLiteral("LAAW_ID"), this)
{
    setUpBadges();
}

void TLohnartDaten::setUpBadges()
{
    m_badges.addColumn(QStringLiteral("LAAW_NR"), QStringLiteral("110,Ausweis Nr."));
    m_badges.addColumn(QStringLiteral("LAAW_BEGIN"), QStringLiteral("90,gültig von"), TEditableRowModel::Kind::Date);
    m_badges.addColumn(QStringLiteral("LAAW_ENDE"), QStringLiteral("90,gültig bis"), TEditableRowModel::Kind::Date);
    for (int group = 1; group <= 4; ++group) {
        // The fourth heading stands as the program has always written it.
        const QString heading = group == 4 ? QStringLiteral("40,T4") : QStringLiteral("40,T %1").arg(group);
        m_badges.addCheckColumn(QStringLiteral("LAAW_TERM%1").arg(group), heading);
        m_badges.setNewRowValue(QStringLiteral("LAAW_TERM%1").arg(group), QStringLiteral("1"));
    }
    m_badges.setNewRowValue(QStringLiteral("LAAW_NR"), QStringLiteral(""));
    // The lambda captures this; the model is a member, so the validator cannot outlive the object
    // it calls.
    m_badges.setValidator([this](const TRecord& row, bool) { return badgeRefusal(row); });
}

// An empty result accepts the row. The dates are compared only when both are valid, so a badge
// with an open begin or end passes. Equal dates pass too: 05.03. to 05.03. is accepted, 05.03. to
// 04.03. is refused.
QString TLohnartDaten::badgeRefusal(const TRecord& row) const
{
    const QDate begin = row.value(QStringLiteral("LAAW_BEGIN")).toDate();
    const QDate end = row.value(QStringLiteral("LAAW_ENDE")).toDate();
    if (begin.isValid() && end.isValid() && end < begin)
        return QStringLiteral("Der Ausweis ist nur bis zum %1 gültig, das liegt vor seinem Beginn am %2.\r"
                              "Bitte korrigieren Sie \"gültig von\" oder \"gültig bis\".")
            .arg(end.toString(QStringLiteral("dd.MM.yyyy")), begin.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

bool TLohnartDaten::openBadges()
{
    // New badge rows get their reference from this default, so it has to be renewed together with
    // the select whenever m_key changes.
    m_badges.setNewRowValue(QStringLiteral("LAAW_LAID"), m_key);
    m_badges.setSelect(badgeSelect(m_order), {m_key});
    return m_badges.open();
}

int TLohnartDaten::Create()
{
    TSqlAccess& sql = m_data.Sql;
    int key = 0;
    Values values;
    // The key, the number and the insert share one transaction. With 7 as the highest LA_NR the
    // row gets number 8 and the name "Lohnart 8". The lambda fills only locals; the members take
    // them over after success, so a failure leaves the object on its former row.
    const bool stored = InOneTransaction(m_data, [&] {
        key = m_data.NewId();
        if (key <= 0)
            return false;
        const int number = sql.IBMax(kTable, QStringLiteral("LA_NR")) + 1;
        values = {QString::number(number), QStringLiteral("Lohnart %1").arg(number), false, QString()};
        sql.IBInsert(kTable, {QStringLiteral("LA_ID"), key, QStringLiteral("LA_NR"), number, QStringLiteral("LA_NAME"),
                              values.name});
        return sql.LastOk();
    });
    if (!stored)
        return 0;
    m_key = key;
    m_new = true;
    m_values = values;
    openBadges();
    return key;
}

bool TLohnartDaten::Load(int key)
{
    TSqlAccess& sql = m_data.Sql;
    // The q.Value(0, n) calls below read by position in this column list, so the two have to
    // change together.
    const int rows = sql.IBSelect(
        QStringLiteral("SELECT LA_NR, LA_NAME, LA_TERM, LA_EXPORTNR FROM LOHNARTEN WHERE LA_ID = ?"), {key});
    // A failed statement is told apart from an empty result, so that the clerk hears of a deleted
    // wage type only when the read itself worked.
    if (!sql.LastOk())
        return false;
    if (rows == 0) {
        messages().warning(QStringLiteral("Die Lohnart ist nicht mehr vorhanden: sie wurde inzwischen an einem anderen "
                                          "Arbeitsplatz gelöscht."));
        return false;
    }
    const TQuery& q = sql.Query();
    // NULL becomes an empty text here, and Save turns an empty text back into NULL.
    const QVariant exportNumber = q.Value(0, 3);
    m_values = {q.Value(0, 0).toString(), q.Value(0, 1).toString(), q.Value(0, 2).toInt() == 1,
                exportNumber.isNull() ? QString() : exportNumber.toString()};
    sql.IBCloseSelect();
    // The key changes only after the row was found; a failed read leaves the former wage type in
    // place.
    m_key = key;
    m_new = false;
    return openBadges();
}

TLohnartDaten::Field TLohnartDaten::Check(const Values& values, QString* message)
{
    auto refuse = [message](Field field, const QString& text) {
        if (message)
            *message = text;
        return field;
    };
    bool isNumber = false;
    // Letters and overflowing numbers clear isNumber; "0" and "-3" convert but fail the test for a
    // positive value.
    const int number = values.number.trimmed().toInt(&isNumber);
    if (!isNumber || number <= 0)
        return refuse(Field::Number, QStringLiteral("Lohnart muss einen positiven Wert haben!"));
    bool ok = true;
    // LA_ID <> ? leaves the row itself out of the count; without it, saving with an unchanged
    // number would be refused as a duplicate.
    if (CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM LOHNARTEN WHERE LA_NR = ? AND LA_ID <> ?"), {number, m_key}, ok)
        > 0)
        return refuse(Field::Number, QStringLiteral("Lohnart mit gleicher Nummer existiert schon."));
    // The trimmed name is what gets compared, and Save stores it trimmed as well, so surrounding
    // blanks cannot hide a duplicate.
    const QString name = values.name.trimmed();
    if (name.isEmpty())
        return refuse(Field::Name, QStringLiteral("Bezeichnung muss erfasst sein."));
    if (CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM LOHNARTEN WHERE LA_NAME = ? AND LA_ID <> ?"), {name, m_key},
                  ok)
        > 0)
        return refuse(Field::Name, QStringLiteral("Lohnart mit gleicher Bezeichnung existiert schon."));
    bool exportOk = true;
    // Only exportOk matters here; Save converts the text again to get the value.
    optionalInteger(values.exportNumber, exportOk);
    if (!exportOk)
        return refuse(Field::ExportNumber, QStringLiteral("Die Nummer Export muss eine ganze Zahl sein."));
    // A count that could not be read proves nothing about duplicates, so the values are refused
    // although no rule above objected.
    if (!ok)
        return refuse(Field::Number, QStringLiteral("Die Lohnart konnte nicht geprüft werden."));
    return Field::None;
}

bool TLohnartDaten::Save(const Values& values, Field* focus)
{
    if (focus)
        *focus = Field::None;
    // The pending badge goes first: when the grid refuses it, the wage type row is not touched and
    // focus stays at Field::None.
    if (!m_badges.post())
        return false;
    QString message;
    const Field refused = Check(values, &message);
    if (focus)
        *focus = refused;
    if (refused != Field::None) {
        messages().error(message);
        return false;
    }
    bool exportOk = true;
    const QVariant exportNumber = optionalInteger(values.exportNumber, exportOk);
    TSqlAccess& sql = m_data.Sql;
    bool found = true;
    const bool stored = InOneTransaction(m_data, [&] {
        bool ok = true;
        // An UPDATE that matches no row is not an SQL error, so a wage type deleted elsewhere
        // would go unnoticed. The count runs in the same transaction as the update, and found
        // carries its answer out to the message below.
        const int rows = CountRows(m_data, QStringLiteral("SELECT COUNT(*) FROM LOHNARTEN WHERE LA_ID = ?"), {m_key}, ok);
        found = !ok || rows > 0;  // a failed read is reported by itself
        if (!ok || !found)
            return false;
        sql.IBUpdate(kTable,
                     {QStringLiteral("LA_NR"), values.number.trimmed().toInt(), QStringLiteral("LA_NAME"), values.name.trimmed(),
                      QStringLiteral("LA_TERM"), values.terminal ? 1 : 0, QStringLiteral("LA_EXPORTNR"), exportNumber},
                     {QStringLiteral("LA_ID="), m_key});
        return sql.LastOk();
    });
    if (!stored) {
        if (!found)
            messages().error(QStringLiteral("Die Lohnart ist nicht mehr vorhanden, die Änderungen wurden nicht gespeichert."));
        return false;
    }
    m_values = values;
    // From here on the row is permanent: a later Cancel drops only the pending badge edit.
    m_new = false;
    return true;
}

void TLohnartDaten::Cancel()
{
    m_badges.cancel();
    if (!m_new)
        return;
    // The badges go with the wage type (LA_AUSWEIS refers to it with ON DELETE CASCADE).
    InOneTransaction(m_data, [this] {
        m_data.Sql.IBDelete(kTable, {QStringLiteral("LA_ID="), m_key});
        return m_data.Sql.LastOk();
    });
    // Reset whatever the transaction returned, so a second Cancel does not attempt the delete
    // again.
    m_new = false;
}

int TLohnartDaten::AddBadge(const QDate& today)
{
    // Set on each call, because the date can change while the dialog stays open.
    m_badges.setNewRowValue(QStringLiteral("LAAW_BEGIN"), today);
    return m_badges.insertNewRow();
}

bool TLohnartDaten::SortBadges(BadgeOrder order)
{
    // Reopening reads the rows afresh, so a pending edit has to be stored before. When it is
    // refused, m_order keeps naming the order still on screen.
    if (!m_badges.post())
        return false;
    m_order = order;
    return openBadges();
}
