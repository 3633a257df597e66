/*
 * Builds the password box with an entry, a show box and OK and Cancel buttons. A file-scope string
 * carries the last typed text from one box to the next, so a new box opens with it. The check box
 * switches the entry between hidden and plain echo, and done stores the text before the dialog
 * result is set.
 */
#include "ui/controllers/UFKelPass.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// It is empty at start, so the first box of a run opens blank.
QString LastPassword;   // for this run only
}

// With only the title hint, the title bar shows no close or other buttons, so the box is closed
// with its buttons or Esc.
TFormKelPass::TFormKelPass(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormKelPass"));
    setWindowTitle(QStringLiteral("Пароль доступа"));
    resize(313, 174);

    Edit1 = new QLineEdit(LastPassword, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    CheckBoxShow = new QCheckBox(QStringLiteral("Показать"), this);
    CheckBoxShow->setObjectName(QStringLiteral("CheckBoxShow"));
    ButtonOK = new QPushButton(QStringLiteral("ОК"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите пароль доступа,"), this));
    layout->addWidget(new QLabel(QStringLiteral("заданный в настройках прибора..."), this));
    layout->addWidget(Edit1);
    layout->addWidget(CheckBoxShow);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBoxShow, &QCheckBox::toggled, this, &TFormKelPass::CheckBoxShowClick);
}

void TFormKelPass::CheckBoxShowClick()
{
    Edit1->setEchoMode(CheckBoxShow->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Every close keeps the text, whether the attempt goes on or not.
void TFormKelPass::done(int result)
{
    // Accept, reject and Esc all end in done, so storing the text here covers every way out.
    LastPassword = Edit1->text();
    QDialog::done(result);
}
