#include "Func.h"
