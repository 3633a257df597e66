#pragma once
// A prepared report as an RTF document that an office suite edits: each page a section of its own
// size, memos as text boxes at their places with their fonts, cross views as tables in text boxes,
// every other object as a PNG picture.
#include "report/ReportRender.h"

#include <QByteArray>

QByteArray ReportRtf(const TPreparedReport& report, const TReportProgress& progress = {});
