/*
 * Builds the chart window around one TFrameChart that fills it edge to edge. WindowFlag is set on
 * the frame before ApplyUseTH runs. Escape closes the window, and WA_DeleteOnClose then deletes
 * it.
 */
#include "ui/chart/UFChart.h"

#include "ui/chart/UFrChart.h"
#include "ui/common/FuncUi.h"
#include "ui/common/Placement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>

TFormChart::TFormChart(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormChart"));
    KeepPlacement(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("График тестирования"));
    resize(1009, 562);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FrameChart = new TFrameChart(this);
    FrameChart->WindowFlag = true;
    layout->addWidget(FrameChart);
    FrameChart->ApplyUseTH();
}

void TFormChart::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(e);
}
