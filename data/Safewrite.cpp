#include "Safewrite.h"
