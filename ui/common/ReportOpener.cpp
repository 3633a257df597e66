#include "ReportOpener.h"

void (*ReportOpener)(QWidget* owner, REF_TEST* test) = nullptr;
