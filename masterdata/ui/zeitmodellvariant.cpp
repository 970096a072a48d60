/*
 * Describes the time models to the master-table window and passes the work on to the week model
 * functions and the edit dialog. A new model is created without a dialog and then edited by its
 * key. A delete first passes mayDelete, which shows its own message, and then goes through
 * deleteKey.
 */
#include "masterdata/ui/zeitmodellvariant.h"

#include "database/messages.h"
#include "masterdata/ui/frmzeitmodell.h"
#include "masterdata/zeitmodellliste.h"

TStammdatenVariant ZeitmodellVariant()
{
    TStammdatenVariant v;
    v.code = QLatin1Char('W');
    v.caption = QStringLiteral("Bearbeite Zeitmodell");
    v.helpTopic = QStringLiteral("Zeitmodelle.htm");
    v.table = QStringLiteral("WOCHENMOD");
    v.keyField = QStringLiteral("WMOD_ID");
    // Lists models that are open-ended or end after today. One ending today is already left out,
    // one ending tomorrow still appears.
    v.listSql = QStringLiteral("SELECT * FROM WOCHENMOD WHERE WMOD_END IS NULL OR WMOD_END > CURRENT_DATE "
                               "ORDER BY WMOD_NAME, WMOD_BEG");
    v.columns = {{QStringLiteral("WMOD_NAME"), QStringLiteral("180,Zeitmodell")},
                 {QStringLiteral("WMOD_BEG"), QStringLiteral("72,Beginn")},
                 {QStringLiteral("WMOD_END"), QStringLiteral("72,Ende")},
                 {QStringLiteral("WMOD_TGSOLL"), QStringLiteral("74,Tagessoll")},
                 {QStringLiteral("WMOD_WOSOLL"), QStringLiteral("76,Wochensoll")},
                 {QStringLiteral("WMOD_MOSOLL"), QStringLiteral("74,Monatssoll")},
                 {QStringLiteral("WMOD_JASOLL"), QStringLiteral("74,Jahressoll")}};
    v.rightsArea = 1;
    // Because newRow is set, "new" does not open the dialog with key 0.
    v.newRow = [](TStammdatenContext& ctx) { return CreateWeekModel(ctx.data); };
    v.editRow = [](TStammdatenContext& ctx, int key) { return TFrmZeitmodell::EditModel(ctx.data, key, ctx.window); };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll das Zeitmodell ") + row.value(QStringLiteral("WMOD_NAME")).toString();
    };
    // This check returns only yes or no, so it must show the reason itself before it returns
    // false.
    v.mayDelete = [](TStammdatenContext& ctx, int key) {
        const QString refusal = WeekModelDeleteRefusal(ctx.data, key);
        if (!refusal.isEmpty())
            messages().warning(refusal);
        return refusal.isEmpty();
    };
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return DeleteWeekModel(ctx.data, row.value(QStringLiteral("WMOD_ID")).toInt());
    };
    v.extraCaption = QStringLiteral("Zeitmodell kopieren");
    v.extraAction = [](TStammdatenContext& ctx, int key) { CopyWeekModel(ctx.data, key); };
    return v;
}
