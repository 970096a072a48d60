#pragma once

#include "database/editablerowmodel.h"
#include "masterdata/ui/stammdatenvariant.h"

#include <QHash>

// The tables of the master-table window served by the master data, one variant each: the
// grid variants tariffs (T), cost centres (K), time accounts (Z), absence kinds (A) and
// attendance kinds (X); the dialog variants groups (G), wage types (L) and surcharge rules
// (U). The users (B) are the shell's, the time models (W) the time model editor's.
TStammdatenVariant TarifVariant();
TStammdatenVariant KostenstellenVariant();
TStammdatenVariant ZeitkontenVariant();
TStammdatenVariant AbwesenheitenVariant();
TStammdatenVariant AnwesenheitenVariant();
TStammdatenVariant GruppenVariant();
TStammdatenVariant LohnartenVariant();
TStammdatenVariant ZuschlaegeVariant();

// For the grid variants: adds the variant's columns to the model in their order, each of
// the kind named in `kinds` (text when it is not named); returns the column of every field.
QHash<QString, int> AddVariantColumns(TEditableRowModel& model, const TStammdatenVariant& variant,
                                      const QHash<QString, TEditableRowModel::Kind>& kinds = {});
// The message that refuses a row whose required text is empty: "Das Feld \"Tarif\" muss
// erfasst sein."; empty when the text is there.
QString RequiredTextRefusal(const TRecord& row, const QString& field, const QString& heading);
