#include "terminal/ui/dlgcptsetup.h"
