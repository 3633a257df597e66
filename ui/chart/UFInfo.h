#pragma once
#include "data/Reftest.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// The main facts of one test, shown modeless and exported as a workbook. The window keeps its own copy
// of the facts, since the record it was opened for belongs to a stand frame or the archive and may
// change or go while the window stays open.
class TFormInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget *owner);
    ~TFormInfo() override;

    void ShowTest(const REF_TEST &test);
    // Rows of the exported sheet: caption, value.
    QList<QStringList> ExportRows() const;
    // Writes the sheet to fileName; false with *error set when it cannot be written.
    bool SaveExport(const QString &fileName, QString *error) const;

    REF_TEST Test;   // the facts only: the curve is not copied, its length is in PointCount
    int PointCount = 0;

    QLabel *LabelType, *LabelLen, *LabelSerNum, *LabelCurDataCount, *LabelOperator, *LabelStartTime, *LabelEndTime,
        *LabelState, *LabelTemperature, *LabelHumidity, *LabelPressure, *LabelAdr, *LabelUserResult;
    QPushButton *ButtonOk;
    QPushButton *BitBtnExport;

    void BitBtnExportClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

extern TFormInfo *FormInfo;

// Opens a new information window for the test, owned by owner's window; nothing without a test.
void ShowTestInfo(QWidget *owner, const REF_TEST *test);
