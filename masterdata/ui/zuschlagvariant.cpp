// Surcharge rules (code U), edited in the surcharge dialog; below the list the clerk checks
// what each rule would cover for an employee and month.

#include "database/querymodel.h"
#include "masterdata/ui/frmeditzuschlag.h"
#include "masterdata/ui/stammdatenvarianten.h"
#include "masterdata/ui/zuschlagabdeckungpanel.h"

// Describes the surcharge list as data and callbacks: the select and its columns, how a row is
// edited, the text for deleting and the panel below the list. The names in v.columns must match
// columns or aliases of listSql.
TStammdatenVariant ZuschlaegeVariant()
{
    TStammdatenVariant v;
    v.code = QLatin1Char('U');
    v.caption = QStringLiteral("Bearbeite Zuschläge");
    v.helpTopic = QStringLiteral("Zuschlaege.htm");
    v.table = QStringLiteral("ZUSCHLAG");
    v.keyField = QStringLiteral("ZUS_ID");
    // The type and account titles come from subselects, so a rule whose type or account has no
    // match still appears, with that column empty.
    v.listSql = QStringLiteral(
        "SELECT ZUS_ID, ZUS_NAME, ZUS_TYP, (SELECT TITEL FROM KEYWORD K WHERE GRUPPE = 1 AND K.KEYWORD = Z.ZUS_TYP) AS "
        "ZUSCHLAGTYP, ZUS_PROZ, ZUS_ART, (SELECT KNTO_NAME FROM ZEITKONTEN X WHERE X.KNTO_NR = Z.KTO_NR) AS KONTO FROM "
        "ZUSCHLAG Z");
    v.columns = {{QStringLiteral("ZUS_NAME"), QStringLiteral("132,Zuschlag")},
                 {QStringLiteral("ZUSCHLAGTYP"), QStringLiteral("100,Zuschlagstyp")},
                 {QStringLiteral("ZUS_PROZ"), QStringLiteral("60,Prozent")},
                 {QStringLiteral("ZUS_ART"), QStringLiteral("40,Art")},
                 {QStringLiteral("KONTO"), QStringLiteral("132,Konto")}};
    v.rightsArea = 4;
    v.setUpList = [](TQueryModel& model) {
        // The value 1 is shown as "immer"; every other value, an empty one included, as "max.".
        model.setColumnText(QStringLiteral("ZUS_ART"), [](int, const QVariant& value) {
            return value.toInt() == 1 ? QStringLiteral("immer") : QStringLiteral("max.");
        });
    };
    // A key of 0 or below stands for a new rule, which the last argument tells the dialog.
    v.editRow = [](TStammdatenContext& ctx, int key) {
        return TFrmEditZuschlag::EditSurcharge(ctx.data, ctx.window, key, key <= 0);
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll der Zuschlag ") + row.value(QStringLiteral("ZUS_NAME")).toString();
    };
    v.panel = [](TStammdatenContext& ctx, QWidget* parent) -> TStammdatenPanel* {
        return new TZuschlagAbdeckungPanel(ctx.data, parent);
    };
    return v;
}
