#include "Codepage.h"
