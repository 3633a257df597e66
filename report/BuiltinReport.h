#pragma once
// The templates the program carries: the report's protocol page and appendix with the curve pictures, and the label.
#include "report/ReportModel.h"

TReportTemplate BuiltinReportTemplate();

// The label: one 89 x 36 mm page with the bar code `BarCode` under the type name `MemoName`.
TReportTemplate BuiltinLabelTemplate();
inline constexpr const char* BuiltinLabelPrinter = "Label Printer";
