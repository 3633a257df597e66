#include "Numtext.h"
