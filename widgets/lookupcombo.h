#pragma once

#include "database/lookuplists.h"

#include <QComboBox>

// Fills a drop-down with the entries of a lookup list (TLookupLists::Strings or ComboItems):
// each entry shows its text and carries its value as item data.
inline void FillLookupStrings(QComboBox* box, const QList<LookupEntry>& entries)
{
    for (const LookupEntry& entry : entries)
        box->addItem(entry.text, entry.value);
}
