#include "Appfile.h"
