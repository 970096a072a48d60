#include "terminal/ui/frmcptterminal.h"
