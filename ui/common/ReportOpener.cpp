#include "ReportOpener.h"

void (*ReportOpener)(QWidget* owner, REF_TEST* test) = nullptr;
void (*LabelOpener)(QWidget* owner, const QString& serNum, const QString& typeName, bool designOnly) = nullptr;
