// Tariffs (code T), edited in the grid.

#include "masterdata/ui/stammdatenvarianten.h"

TStammdatenVariant TarifVariant()
{
    TStammdatenVariant v;
    v.code = QLatin1Char('T');
    v.caption = QStringLiteral("Bearbeite Tarife");
    v.helpTopic = QStringLiteral("Tarife.htm");
    v.table = QStringLiteral("TARIF");
    v.keyField = QStringLiteral("TARIF_ID");
    v.listSql = QStringLiteral("SELECT TARIF_ID, TARIF_KURZ, TARIF_BEZ FROM TARIF ORDER BY TARIF_KURZ");
    v.columns = {{QStringLiteral("TARIF_KURZ"), QStringLiteral("80,Tarif")},
                 {QStringLiteral("TARIF_BEZ"), QStringLiteral("180,Tarif Beschreibung")}};
    v.rightsArea = 2;
    v.setUpGrid = [v](TEditableRowModel& model, TStammdatenContext&) {
        AddVariantColumns(model, v);
        model.setNewRowValue(QStringLiteral("TARIF_KURZ"), QStringLiteral("neu"));
        model.setValidator([](const TRecord& row, bool) {
            return RequiredTextRefusal(row, QStringLiteral("TARIF_KURZ"), QStringLiteral("Tarif"));
        });
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll der Tarif ") + row.value(QStringLiteral("TARIF_KURZ")).toString();
    };
    return v;
}
