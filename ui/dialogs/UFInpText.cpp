/*
 * Builds a one-line text prompt and runs it through InputText. InputText sets the title, prompt
 * and starting text, and it masks the entry when a password character is given. The edited text is
 * copied back only on a result of 1, which comes from OK or Enter; Esc gives 2.
 */
#include "ui/dialogs/UFInpText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormInpText *FormInpText = nullptr;

TFormInpText::TFormInpText(QWidget *owner) : TPlacedDialog(owner, QStringLiteral("FormInpText"))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(400, 160);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(19);
    Edit1->setFont(f);   // its colours are the skin's, black on white under the built-in one
    sBitBtn = new QPushButton(QStringLiteral("    ОК"), this);
    sBitBtn->setObjectName(QStringLiteral("sBitBtn"));
    // As the default button, it is what Enter triggers, so Enter also ends with 1.
    sBitBtn->setDefault(true);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addStretch();
    layout->addWidget(sBitBtn, 0, Qt::AlignHCenter);
    connect(sBitBtn, &QPushButton::clicked, this, [this] { done(1); });
}

void TFormInpText::keyPressEvent(QKeyEvent *e)
{
    // Esc gives 2 rather than the base class's reject result.
    if (e->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    TPlacedDialog::keyPressEvent(e);
}

bool InputText(QWidget *owner, const QString &caption, const QString &prompt, QString &text, QChar passwordChar)
{
    TFormInpText form(owner);
    FormInpText = &form;
    form.setWindowTitle(caption);
    form.Label1->setText(prompt);
    form.Edit1->setText(text);
    // Any non-null character only switches on Qt's own password echo; the character itself is
    // never used.
    if (!passwordChar.isNull())
        form.Edit1->setEchoMode(QLineEdit::Password);
    const bool ok = form.exec() == 1;
    // On any other result, text keeps the value the caller passed in.
    if (ok)
        text = form.Edit1->text();
    // The pointer to the stack form is cleared before the form goes out of scope.
    FormInpText = nullptr;
    return ok;
}
