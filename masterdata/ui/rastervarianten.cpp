// What the grid variants share.

#include "masterdata/ui/stammdatenvarianten.h"

QHash<QString, int> AddVariantColumns(TEditableRowModel& model, const TStammdatenVariant& variant,
                                      const QHash<QString, TEditableRowModel::Kind>& kinds)
{
    // Holds what addColumn() returned, keyed by field; a field listed twice would keep only the
    // later value.
    QHash<QString, int> columns;
    for (const auto& [field, layout] : variant.columns)
        columns.insert(field, model.addColumn(field, layout, kinds.value(field, TEditableRowModel::Kind::Text)));
    return columns;
}

QString RequiredTextRefusal(const TRecord& row, const QString& field, const QString& heading)
{
    // Blanks alone count as empty, and so does a null or absent value, which converts to an empty
    // text.
    if (!row.value(field).toString().trimmed().isEmpty())
        return {};
    return QStringLiteral("Das Feld \"%1\" muss erfasst sein.").arg(heading);
}
