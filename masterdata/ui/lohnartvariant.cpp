// Wage types (code L), edited in the wage-type dialog. A wage type that bookings or evaluated
// components name is not deleted; its badges go with it and employees who had it as their
// standard wage type lose it (both by the schema), which the question names.

#include "database/querymodel.h"
#include "masterdata/stammdatenbezuege.h"
#include "masterdata/ui/formlohnart.h"
#include "masterdata/ui/stammdatenvarianten.h"

namespace {

QString subject(const TRecord& row)
{
    return QStringLiteral("Die Lohnart %1, %2")
        .arg(row.value(QStringLiteral("LA_NR")).toString(), row.value(QStringLiteral("LA_NAME")).toString().trimmed());
}

int keyOf(const TRecord& row)
{
    return row.value(QStringLiteral("LA_ID")).toInt();
}

} // namespace

TStammdatenVariant LohnartenVariant()
{
    using Bezuege = TStammdatenBezuege;
    TStammdatenVariant v;
    v.code = QLatin1Char('L');
    v.caption = QStringLiteral("Bearbeite Lohnarten");
    v.helpTopic = QStringLiteral("Lohnarten.htm");
    v.table = QStringLiteral("LOHNARTEN");
    v.keyField = QStringLiteral("LA_ID");
    v.listSql = QStringLiteral("SELECT * FROM LOHNARTEN ORDER BY LA_NR");
    v.columns = {{QStringLiteral("LA_NR"), QStringLiteral("80,Lohnart")},
                 {QStringLiteral("LA_NAME"), QStringLiteral("180,Bezeichnung")},
                 {QStringLiteral("LA_TERM"), QStringLiteral("90,Terminal")}};
    v.rightsArea = 31;
    v.editRow = [](TStammdatenContext& ctx, int key) { return TFormLohnArt::EditWageType(ctx.data, key, ctx.window); };
    v.setUpList = [](TQueryModel& model) {
        model.setColumnText(QStringLiteral("LA_TERM"),
                            [](int, const QVariant& value) { return value.toInt() == 1 ? QStringLiteral("☑") : QStringLiteral("☐"); },
                            Qt::AlignCenter);
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll die Lohnart ") + row.value(QStringLiteral("LA_NR")).toString() + QStringLiteral(", ")
               + row.value(QStringLiteral("LA_NAME")).toString();
    };
    v.deleteRefusal = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Lohnart).Refusal(keyOf(row), subject(row));
    };
    v.deleteNote = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Lohnart).Note(keyOf(row));
    };
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Lohnart).Delete(keyOf(row), subject(row));
    };
    return v;
}
