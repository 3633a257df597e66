#pragma once
// The report template the program carries: the protocol page and the appendix with the curve pictures.
#include "ReportModel.h"

TReportTemplate BuiltinReportTemplate();
