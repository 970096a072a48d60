// Groups (code G), edited in the group dialog. Deleting a group empties its members' group
// (the schema does that); the question names how many employees that touches.

#include "masterdata/stammdatenbezuege.h"
#include "masterdata/ui/formgruppe.h"
#include "masterdata/ui/stammdatenvarianten.h"

// Describes the group list as data and functions for a shared master-data window. The lambdas
// capture nothing and get the context with each call, so they stay valid after this function
// returns; `Bezuege` is a type and needs no capture.
TStammdatenVariant GruppenVariant()
{
    using Bezuege = TStammdatenBezuege;
    TStammdatenVariant v;
    v.code = QLatin1Char('G');
    v.caption = QStringLiteral("Bearbeite Gruppen");
    v.helpTopic = QStringLiteral("Gruppen.htm");
    v.table = QStringLiteral("GRUPPEN");
    v.keyField = QStringLiteral("GRP_ID");
    v.listSql = QStringLiteral("SELECT * FROM GRUPPEN ORDER BY GRP_BEZ");
    // These names must match columns that the SELECT returns; ABT_NR, too, is read from GRUPPEN
    // itself.
    v.columns = {{QStringLiteral("ABT_NR"), QStringLiteral("76,Nummer")},
                 {QStringLiteral("GRP_KURZ"), QStringLiteral("110,Kurzbezeichnung")},
                 {QStringLiteral("GRP_BEZ"), QStringLiteral("190,Bezeichnung")}};
    v.rightsArea = 6;
    v.editRow = [](TStammdatenContext& ctx, int key) { return TFormGruppe::EditGroup(ctx.data, key, ctx.window); };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll die Gruppe ") + row.value(QStringLiteral("GRP_BEZ")).toString();
    };
    v.deleteNote = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Gruppe).Note(row.value(QStringLiteral("GRP_ID")).toInt());
    };
    // Takes the key from the row and passes the trimmed name along for messages. Note and Delete
    // use the same Table::Gruppe, so the announced count and the deletion concern the same
    // references.
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Gruppe)
            .Delete(row.value(QStringLiteral("GRP_ID")).toInt(),
                    QStringLiteral("Die Gruppe ") + row.value(QStringLiteral("GRP_BEZ")).toString().trimmed());
    };
    return v;
}
