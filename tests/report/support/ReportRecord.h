#pragma once
// Test records, the outside tools that read a report back (poppler, zbar) and where objects ink.
#include <QString>
#include <QStringList>

class REF_TEST;
class TReportPage;

// A finished test on stand 3 with `points` curve points one second apart, written to `file` as the
// stand frames write records and read back from it.
void MakeReportRecord(REF_TEST& test, int points, const QString& file);

// The tool's standard output; empty when it cannot run.
QString RunTool(const QString& program, const QStringList& arguments);

// The pixels that the page's object `index`, drawn alone at 96 dpi, inks outside its rectangle or on
// another memo (the other memos kept in place, blank).
int InkOutside(const TReportPage& page, size_t index);
