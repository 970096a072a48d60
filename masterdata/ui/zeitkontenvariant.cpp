// Time accounts (code Z), edited in the grid. A new account gets the next free number: 0
// means "no account" wherever an account is named, so it is never an account's number. An
// account that absence kinds, surcharge rules or postings name keeps its number and is not
// deleted.

#include "database/data.h"
#include "masterdata/ui/stammdatenvarianten.h"
#include "masterdata/stammdatenbezuege.h"
#include "masterdata/zeitkonten.h"

#include <limits>

namespace {

QString sortRefusal(const TRecord& row)
{
    const QVariant sort = row.value(QStringLiteral("KNTO_SORT"));
    constexpr int lowest = std::numeric_limits<qint16>::min();
    constexpr int highest = std::numeric_limits<qint16>::max();
    if (sort.isNull() || (sort.toInt() >= lowest && sort.toInt() <= highest))
        return {};
    return QStringLiteral("Die Sortierung muss zwischen %1 und %2 liegen.").arg(lowest).arg(highest);
}

using Bezuege = TStammdatenBezuege;

int numberOf(const TRecord& row)
{
    return row.value(QStringLiteral("KNTO_NR")).toInt();
}

QString subject(const TRecord& row)
{
    return AccountSubject(row.value(QStringLiteral("KNTO_NAME")).toString());
}

} // namespace

TStammdatenVariant ZeitkontenVariant()
{
    using Kind = TEditableRowModel::Kind;
    TStammdatenVariant v;
    v.code = QLatin1Char('Z');
    v.caption = QStringLiteral("Bearbeite Zeitkonten");
    v.helpTopic = QStringLiteral("Zeitkonten.htm");
    v.table = QStringLiteral("ZEITKONTEN");
    v.keyField = QStringLiteral("KNTO_ID");
    v.listSql = QStringLiteral("SELECT * FROM ZEITKONTEN ORDER BY KNTO_NR");
    v.columns = {{QStringLiteral("KNTO_NR"), QStringLiteral("80,Konto Nr.")},
                 {QStringLiteral("KNTO_NAME"), QStringLiteral("180,Konto Bezeichnung")},
                 {QStringLiteral("KNTO_SORT"), QStringLiteral("80,Sortierung")}};
    v.rightsArea = 3;
    v.setUpGrid = [v](TEditableRowModel& model, TStammdatenContext& ctx) {
        AddVariantColumns(model, v, {{QStringLiteral("KNTO_NR"), Kind::Integer}, {QStringLiteral("KNTO_SORT"), Kind::Integer}});
        model.setNewRowValue(QStringLiteral("KNTO_NAME"), QStringLiteral("neu"));
        TData* data = &ctx.data;
        TEditableRowModel* rows = &model;
        // Every new row, from the tool bar or the grid's own insert, starts with the next number.
        QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows, [rows, data](const QModelIndex&, int row) {
            if (rows->isNewRow(row))
                rows->setValue(row, QStringLiteral("KNTO_NR"), NextAccountNumber(*data));
        });
        model.setValidator([data](const TRecord& row, bool isNew) {
            const QVariant number = row.value(QStringLiteral("KNTO_NR"));
            QString refusal = AccountNumberRefusal(*data, number, row.value(QStringLiteral("KNTO_ID")));
            if (refusal.isEmpty() && !isNew)
                refusal = AccountRenumberRefusal(*data, row.value(QStringLiteral("KNTO_ID")), number,
                                                 row.value(QStringLiteral("KNTO_NAME")).toString());
            if (refusal.isEmpty())
                refusal = RequiredTextRefusal(row, QStringLiteral("KNTO_NAME"), QStringLiteral("Konto Bezeichnung"));
            if (refusal.isEmpty())
                refusal = sortRefusal(row);
            return refusal;
        });
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll das Zeitkonto ") + row.value(QStringLiteral("KNTO_NAME")).toString();
    };
    // Absence kinds, surcharge rules and postings name the account by its number.
    v.deleteRefusal = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Zeitkonto).Refusal(numberOf(row), subject(row));
    };
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::Zeitkonto)
            .Delete(numberOf(row), subject(row), row.value(QStringLiteral("KNTO_ID")).toInt());
    };
    return v;
}
