// Tariffs (code T), edited in the grid. A tariff that employees have is not deleted.

#include "masterdata/stammdatenbezuege.h"
#include "masterdata/ui/stammdatenvarianten.h"

namespace {

using Bezuege = TStammdatenBezuege;

// Opens the sentence for Refusal() and Delete(), with the short name trimmed.
QString subject(const TRecord& row)
{
    return QStringLiteral("Der Tarif ") + row.value(QStringLiteral("TARIF_KURZ")).toString().trimmed();
}

// Yields 0 when the row has no usable TARIF_ID.
int keyOf(const TRecord& row)
{
    return row.value(QStringLiteral("TARIF_ID")).toInt();
}

} // namespace

TStammdatenVariant TarifVariant()
{
    TStammdatenVariant v;
    v.code = QLatin1Char('T');
    v.caption = QStringLiteral("Bearbeite Tarife");
    v.helpTopic = QStringLiteral("Tarife.htm");
    v.table = QStringLiteral("TARIF");
    v.keyField = QStringLiteral("TARIF_ID");
    // TARIF_ID is not a shown column but must stay in the SELECT, because keyOf() reads it from
    // the row for the refusal and the delete.
    v.listSql = QStringLiteral("SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_KURZ");
    v.columns = {{QStringLiteral("TARIF_KURZ"), QStringLiteral("80,Tarif")},
                 {QStringLiteral("TARIF_BEZ"), QStringLiteral("180,Tarif Beschreibung")}};
    v.rightsArea = 2;
    // Captures a copy of v, so the columns have to be set above this line to reach the model.
    v.setUpGrid = [v](TEditableRowModel& model, TStammdatenContext&) {
        // No kinds are passed, so both columns are text.
        AddVariantColumns(model, v);
        model.setNewRowValue(QStringLiteral("TARIF_KURZ"), QStringLiteral("neu"));
        // Applies to new and changed rows alike; the preset "neu" satisfies it, but clearing the
        // field does not.
        model.setValidator([](const TRecord& row, bool) {
            return RequiredTextRefusal(row, QStringLiteral("TARIF_KURZ"), QStringLiteral("Tarif"));
        });
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll der Tarif ") + row.value(QStringLiteral("TARIF_KURZ")).toString();
    };
    // A non-empty text ends the delete before the question is asked.
    v.deleteRefusal = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Tarif).Refusal(keyOf(row), subject(row));
    };
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Tarif).Delete(keyOf(row), subject(row));
    };
    return v;
}
