// Cost centres (code K), edited in the grid. A cost centre still named by employees' cost
// shares is not deleted; the employees assigned to it lose it with the delete.

#include "masterdata/stammdatenbezuege.h"
#include "masterdata/ui/stammdatenvarianten.h"

namespace {

// Starts the sentence handed to Refusal() and Delete(). The name is trimmed, so " Montage " gives
// "Die Kostenstelle Montage".
QString subject(const TRecord& row)
{
    return QStringLiteral("Die Kostenstelle ") + row.value(QStringLiteral("KST_BEZ")).toString().trimmed();
}

// A missing, null or non-numeric KST_ID converts to 0.
int keyOf(const TRecord& row)
{
    return row.value(QStringLiteral("KST_ID")).toInt();
}

} // namespace

TStammdatenVariant KostenstellenVariant()
{
    using Kind = TEditableRowModel::Kind;
    using Bezuege = TStammdatenBezuege;
    TStammdatenVariant v;
    v.code = QLatin1Char('K');
    v.caption = QStringLiteral("Bearbeite Kostenstelle");
    v.helpTopic = QStringLiteral("Kostenstellen.htm");
    v.table = QStringLiteral("KOSTENST");
    v.keyField = QStringLiteral("KST_ID");
    v.listSql = QStringLiteral("SELECT * FROM KOSTENST ORDER BY KST_BEZ");
    v.columns = {{QStringLiteral("KST_BEZ"), QStringLiteral("80,Kst. Stelle")},
                 {QStringLiteral("KST_BESCHR"), QStringLiteral("180,Kostenstelle Beschreibung")},
                 {QStringLiteral("KST_STDSATZ"), QStringLiteral("110,Stundensatz,CUR")}};
    v.rightsArea = 5;
    // The lambda copies v as it stands here, so columns must be filled before this line; fields
    // set further down are missing from that copy.
    v.setUpGrid = [v](TEditableRowModel& model, TStammdatenContext&) {
        // Only the hourly rate needs a kind; the two columns left out of the map become text.
        AddVariantColumns(model, v, {{QStringLiteral("KST_STDSATZ"), Kind::Decimal}});
        model.setNewRowValue(QStringLiteral("KST_BEZ"), QStringLiteral("neu"));
        // The flag for a new row is ignored, so new and changed rows meet the same rule. The
        // preset "neu" passes it, a name of blanks does not.
        model.setValidator([](const TRecord& row, bool) {
            return RequiredTextRefusal(row, QStringLiteral("KST_BEZ"), QStringLiteral("Kst. Stelle"));
        });
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll die Kostenstelle ") + row.value(QStringLiteral("KST_BEZ")).toString();
    };
    // Runs before the question is asked; a non-empty text stops the delete there.
    v.deleteRefusal = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Kostenstelle).Refusal(keyOf(row), subject(row));
    };
    v.deleteNote = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Kostenstelle).Note(keyOf(row));
    };
    // Takes the same key and subject as the refusal, so both speak of the same row.
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Kostenstelle).Delete(keyOf(row), subject(row));
    };
    return v;
}
