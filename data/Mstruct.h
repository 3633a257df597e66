#pragma once
// The test data model: test types, one test with its measured curve, ambient samples and history.

#include "Curdata.h"
#include "Envdata.h"
#include "Reftest.h"
#include "Testprofile.h"
