/*
 * Runs the yes/no question box: the text panel sits above a fixed-height bottom strip that the two
 * buttons share. The buttons end the dialog with 1 and 2, and reject() sends Esc and the close box
 * through the second button. AskYesNo turns only result 1 into true and publishes the dialog in
 * FOkDialog while exec() runs.
 */
#include "ui/dialogs/UFOkDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFOkDialog *FOkDialog = nullptr;

TFOkDialog::TFOkDialog(QWidget *owner) : TPlacedDialog(owner, QStringLiteral("FOkDialog"))
{
    setWindowFlag(Qt::Tool, owner != nullptr);
    resize(440, 200);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sPanel1 = AddTextPanel(QStringLiteral("sPanel1"), 21);
    BottomPanel = new QWidget(this);
    BottomPanel->setFixedHeight(58);
    sBitBtnOk = new QPushButton(QStringLiteral("Да"), BottomPanel);
    sBitBtnOk->setObjectName(QStringLiteral("sBitBtnOk"));
    sBitBtnOk->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    sBitBtnCancel = new QPushButton(QStringLiteral("Нет"), BottomPanel);
    sBitBtnCancel->setObjectName(QStringLiteral("sBitBtnCancel"));
    sBitBtnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    for (auto *b : {sBitBtnOk, sBitBtnCancel})
        b->setIconSize(QSize(48, 48));
    // Enter answers the button that has the focus, "Да" when the question opens.
    sBitBtnOk->setDefault(true);
    // Given now, not when the window system activates the box: a key that comes first finds it.
    sBitBtnOk->setFocus();
    layout->addWidget(sPanel1, 1);
    layout->addWidget(BottomPanel);
    connect(sBitBtnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(sBitBtnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// Clicking the button rather than calling done(2) keeps one path for every "Нет" answer.
void TFOkDialog::reject() { sBitBtnCancel->click(); }

void TFOkDialog::resizeEvent(QResizeEvent *e)
{
    TPlacedDialog::resizeEvent(e);
    // The buttons are placed by hand here, not by a layout. For an odd width such as 441, half is
    // 220 and the right button gets 221, so the strip is covered to its last pixel.
    const int half = width() / 2;
    sBitBtnOk->setGeometry(0, 0, half, BottomPanel->height());
    sBitBtnCancel->setGeometry(half, 0, width() - half, BottomPanel->height());
}

bool AskYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    TFOkDialog dlg(owner);
    FOkDialog = &dlg;
    dlg.setWindowTitle(caption);
    dlg.sPanel1->setText(text);
    const int result = dlg.exec();
    FOkDialog = nullptr;
    // Every other result, including 2 from reject(), reads as false.
    return result == 1;
}
