#pragma once

#include "masterdata/ui/stammdatenvariant.h"

// The list of the week models whose validity has not ended, with the time-model editor as
// its detail window.
TStammdatenVariant ZeitmodellVariant();
