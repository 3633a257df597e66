/*
 * Holds the printer object that all print-outs share, and the print options dialog. The dialog has
 * a header text line, a font button and a printer setup button; Print ends it with 1 and Cancel
 * with 2. The chosen font stays in PrintFont and the printer settings in the static printer, so
 * both outlast a single dialog run. The header text stays in Edit1 for the caller to read after
 * exec(). The constructor registers the form in FormPrint, and the destructor clears that pointer
 * only if it still names this form.
 */
#include "ui/dialogs/UFPrint.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TFormPrint *FormPrint = nullptr;

QPrinter *Printer()
{
    // A function-local static, created on the first call and kept until the program exits.
    // Whatever one setup run chooses therefore holds for every later print-out.
    static QPrinter printer(QPrinter::HighResolution);
    return &printer;
}

TFormPrint::TFormPrint(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPrint"));
    setWindowTitle(QStringLiteral("Печать"));
    FormPrint = this;
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Общий заголовок"), this);
    auto *groupLayout = new QVBoxLayout(group);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Room for a header of an organisation's usual length, the default one whole.
    Edit1->setMinimumWidth(Edit1->fontMetrics().averageCharWidth() * 45);
    groupLayout->addWidget(Edit1);
    layout->addWidget(group);

    auto *setupRow = new QHBoxLayout;
    ButtonFont = new QPushButton(QStringLiteral("Шрифт печати"), this);
    ButtonFont->setObjectName(QStringLiteral("ButtonFont"));
    ButtonSetup = new QPushButton(QStringLiteral("Принтер"), this);
    ButtonSetup->setObjectName(QStringLiteral("ButtonSetup"));
    setupRow->addWidget(ButtonFont);
    setupRow->addWidget(ButtonSetup);
    layout->addLayout(setupRow);

    auto *buttons = new QHBoxLayout;
    BitBtnPrint = new QPushButton(QStringLiteral("    Печать"), this);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    BitBtnPrint->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("    Отмена"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(BitBtnPrint);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    connect(ButtonFont, &QPushButton::clicked, this, &TFormPrint::ButtonFontClick);
    connect(ButtonSetup, &QPushButton::clicked, this, &TFormPrint::ButtonSetupClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(2); });
}

TFormPrint::~TFormPrint()
{
    // Another form may have taken the global pointer since this one was built; only the form it
    // names clears it.
    if (FormPrint == this)
        FormPrint = nullptr;
}

void TFormPrint::ButtonFontClick()
{
    bool ok = false;
    // On cancel, ok stays false and the previous PrintFont is kept; PrintFont is also the font the
    // picker opens on.
    const QFont chosen = QFontDialog::getFont(&ok, PrintFont, this);
    if (ok)
        PrintFont = chosen;
}

void TFormPrint::ButtonSetupClick()
{
    // Chooses the printer, and with its properties the paper and orientation; nothing is printed here.
    QPrintDialog dialog(Printer(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Принтер"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The OK button's caption is replaced only when the dialog has both a button box and an OK
    // button in it; otherwise its own caption stays.
    if (auto *box = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    dialog.exec();
}
