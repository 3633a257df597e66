/*
 * Runs the program's modal message box: a text panel above one full-width button whose caption and
 * icon depend on whether the message is an error. ShowMessageForm builds the form on its own stack
 * frame, publishes it through MessageForm while exec() runs, and clears the pointer afterwards.
 * The two ShowMessage wrappers only fix the error flag. Every way out ends the dialog with result
 * 1, so callers get no answer back: the button, Return, Enter and Esc all do this.
 */
#include "ui/dialogs/UFMessage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TMessageForm *MessageForm = nullptr;

TMessageForm::TMessageForm(QWidget *owner) : TPlacedDialog(owner, QStringLiteral("MessageForm"))
{
    // The Tool flag is set only when there is an owner; a box without an owner is left as a plain
    // dialog window.
    setWindowFlag(Qt::Tool, owner != nullptr);
    resize(420, 220);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = AddTextPanel(QStringLiteral("Panel1"), 19);
    sBitBtn = new QPushButton(this);
    sBitBtn->setObjectName(QStringLiteral("sBitBtn"));
    sBitBtn->setFixedHeight(75);
    sBitBtn->setIconSize(QSize(48, 48));
    layout->addWidget(Panel1, 1);
    layout->addWidget(sBitBtn);
    connect(sBitBtn, &QPushButton::clicked, this, [this] { done(1); });
}

void TMessageForm::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // All three keys end the dialog with the same code 1 that the button gives, so nothing tells
    // them apart; any other key goes on to the base dialog.
    case Qt::Key_Escape: done(1); return;
    default: TPlacedDialog::keyPressEvent(e);
    }
}

void ShowMessageForm(QWidget *owner, const QString &text, const QString &caption, bool error)
{
    // Without an owner the box is its own top-level window, which gives it a task-bar button.
    TMessageForm form(owner);
    // Set before exec() and reset after it, so MessageForm is non-null only while this stack-held
    // form is open.
    MessageForm = &form;
    form.setWindowTitle(caption);
    form.Panel1->setText(text);
    if (error) {
        form.sBitBtn->setText(QStringLiteral("  Закрыть"));
        form.sBitBtn->setIcon(form.style()->standardIcon(QStyle::SP_MessageBoxCritical));
    } else {
        form.sBitBtn->setText(QStringLiteral("  ОK"));
        form.sBitBtn->setIcon(form.style()->standardIcon(QStyle::SP_MessageBoxInformation));
    }
    form.exec();
    MessageForm = nullptr;
}

void ShowMessageInfo(QWidget *owner, const QString &text, const QString &caption)
{
    ShowMessageForm(owner, text, caption, false);
}

void ShowMessageError(QWidget *owner, const QString &text, const QString &caption)
{
    ShowMessageForm(owner, text, caption, true);
}
