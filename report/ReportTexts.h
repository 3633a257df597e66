#pragma once
// The texts a test report shows of its test: the filled memo objects and the report variables.
#include <QList>
#include <QString>
#include <utility>

class REF_TEST;
class CURDATA_POINTS_LIST;
class TReportCross;

struct TReportTextContext {
    QString CustomResult;   // the user's verdict text for this test's state
    double Now = 0;         // days since 30 December 1899
};

// (memo name, text) in the order the memos are filled.
QList<std::pair<QString, QString>> ReportMemoTexts(const REF_TEST& test, const TReportTextContext& context);
// A report variable's value; "" without a test and for a name that is not a variable of the report.
QString ReportVariableText(const REF_TEST* test, const QString& name, const TReportTextContext& context);
// The point table: a header row, then one row per point.
void FillReportCross(TReportCross& cross, const REF_TEST& test);

bool HasValidPressure(const CURDATA_POINTS_LIST& curve);
