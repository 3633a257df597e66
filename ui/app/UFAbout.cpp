/*
 * Builds the about dialog: a title, a version line, phone and support lines taken from the
 * settings file when they are not blank, a drawn logo and a close button. The logo label sends its
 * mouse events through the dialog's event filter, and a button release on it opens the maker page
 * named in the settings. The global FormAbout points at the dialog while it exists.
 */
#include "ui/app/UFAbout.h"

#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/common/FileVersion.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at the dialog being
// destroyed, so a pointer to a newer dialog is kept.
TFormAbout *FormAbout = nullptr;

namespace {

QPixmap Logo()
{
    // Drawn afresh on each call: a blue disc inset 4 pixels on every side (88 of 96 wide), with
    // two bold 40-pixel letters centred on it in white.
    QPixmap pix(96, 96);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 120, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 88, 88);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("ТГ"));
    return pix;
}

}   // namespace

TFormAbout::TFormAbout(QWidget *owner) : QDialog(owner)
{
    FormAbout = this;
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Программа проверки герметичности"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    title->setFont(big);
    LabelVer = new QLabel(QStringLiteral("Версия ПО: "), this);
    LabelVer->setObjectName(QStringLiteral("LabelVer"));
    QFont bold = LabelVer->font();
    bold.setBold(true);
    LabelVer->setFont(bold);
    // When the version text is empty, the label keeps only its caption.
    const QString version = ProgramVersionText();
    if (!version.isEmpty())
        LabelVer->setText(LabelVer->text() + version);
    sImage1 = new QLabel(this);
    sImage1->setObjectName(QStringLiteral("sImage1"));
    sImage1->setPixmap(Logo());
    // The hand cursor is set only when the page setting is not blank at construction, but the
    // click handler reads the setting again on each click.
    if (!Settings::MakerPage.Read(IniFile).trimmed().isEmpty())
        sImage1->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so the dialog filters the label's events and turns a button
    // release into sImage1Click.
    sImage1->installEventFilter(this);
    ButtonClose = new QPushButton(QStringLiteral("Закрыть"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    layout->addWidget(title);
    layout->addWidget(LabelVer);
    layout->addWidget(new QLabel(QStringLiteral("Все права на программу принадлежат её разработчику."), this));
    const QString phone = Settings::MakerPhone.Read(IniFile).trimmed();
    const QString mail = Settings::MakerMail.Read(IniFile).trimmed();
    if (!phone.isEmpty())
        layout->addWidget(new QLabel(QStringLiteral("Телефон: ") + phone, this));
    if (!mail.isEmpty())
        layout->addWidget(new QLabel(QStringLiteral("Поддержка: ") + mail, this));
    layout->addWidget(sImage1, 0, Qt::AlignHCenter);
    layout->addWidget(ButtonClose, 0, Qt::AlignHCenter);
    // Close rejects the dialog, the same result as Esc or the title bar's close.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFormAbout::~TFormAbout()
{
    if (FormAbout == this)
        FormAbout = nullptr;
}

bool TFormAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on to the base filter, so the label still handles the release
    // itself.
    if (watched == sImage1 && event->type() == QEvent::MouseButtonRelease)
        sImage1Click();
    return QDialog::eventFilter(watched, event);
}

void TFormAbout::sImage1Click()
{
    const QString page = Settings::MakerPage.Read(IniFile).trimmed();
    // A blank page setting does nothing; fromUserInput also accepts a bare host name without a
    // scheme.
    if (!page.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(page));   // no browser is not an error worth a box
}
