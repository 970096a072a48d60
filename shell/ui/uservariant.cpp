/*
 * Describes the user table for the master-table window as one filled-in variant: texts, columns
 * and the callbacks for editing, deleting and setting a password. The callbacks get the database,
 * the window and the current user through the context, and leave the rules for deleting and
 * passwords to the user administration functions.
 */
#include "shell/ui/uservariant.h"

#include "database/data.h"
#include "shell/ui/formnewuser.h"
#include "shell/ui/formpasswordchange.h"
#include "shell/ui/formusers.h"
#include "shell/useradmin.h"
#include "database/userdata.h"

namespace {

int editUser(TStammdatenContext& ctx, int key)
{
    // A key of zero or below means a new user. The ID is drawn before the dialog opens, and 0
    // comes back when none was obtained or the dialog was not accepted.
    if (key <= 0) {
        const int id = ctx.data.NewId();
        if (id <= 0)
            return 0;
        TFormNewUser dialog(ctx.data, ctx.currentUser, id, ctx.window);
        return dialog.exec() == QDialog::Accepted ? id : 0;
    }
    TFormUsers dialog(ctx.data, key, ctx.window);
    if (dialog.isLoaded())
        dialog.exec();
    // An existing key is returned even if the dialog was cancelled or its user could not be
    // loaded.
    return key;
}

} // namespace

TStammdatenVariant UserVariant()
{
    TStammdatenVariant v;
    v.code = QLatin1Char('B');
    v.caption = QStringLiteral("Bearbeite Benutzer");
    v.helpTopic = QStringLiteral("Benutzer.htm");
    v.table = QStringLiteral("BENUTZER");
    v.keyField = QStringLiteral("ID");
    v.listSql = QStringLiteral("SELECT * FROM Benutzer ORDER BY Name");
    v.columns = {{QStringLiteral("Name"), QStringLiteral("76,Benutzer")},
                 {QStringLiteral("VOLLNAME"), QStringLiteral("110,Vollständiger Name")},
                 {QStringLiteral("BESCHREIBUNG"), QStringLiteral("190,beschreibung")}};
    v.rightsArea = 0;
    v.editRow = editUser;
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll der Benutzer ") + row.value(QStringLiteral("NAME")).toString();
    };
    v.mayDelete = [](TStammdatenContext& ctx, int key) { return MayDeleteUser(ctx.data, key, ctx.currentUser.Id()); };
    v.extraCaption = QStringLiteral("Kennwort festlegen");
    v.extraAction = [](TStammdatenContext& ctx, int key) { SetPasswordOfUser(ctx.data, key, ctx.window); };
    return v;
}
