#include "Fastini.h"
