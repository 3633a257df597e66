#include "Iniparam.h"
