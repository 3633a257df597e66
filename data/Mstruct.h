#pragma once
// The test data model: test types, one test with its measured curve, ambient samples and history.

#include "data/Curdata.h"
#include "data/Envdata.h"
#include "data/Reftest.h"
#include "data/Testprofile.h"
