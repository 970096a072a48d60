#pragma once

#include "masterdata/ui/stammdatenvariant.h"

// The user table of the master-table window (code "B"): the list of users, the new-user and
// properties dialogs, "Kennwort festlegen" and the delete with the own-user rule.
TStammdatenVariant UserVariant();
