/*
 * Builds the splash window: a frameless, always-on-top tool window whose one label shows a painted
 * picture captioned with the program version, centred on the primary screen. The constructor
 * records itself in FormSplash, and the destructor clears that global only while it still points
 * at this window.
 */
#include "ui/app/UFSplash.h"

#include "ui/common/FileVersion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TFormSplash *FormSplash = nullptr;

QString SplashCaption(const QString &versionText)
{
    // An empty version gives the fixed caption; otherwise "v" is prefixed, so "1.2.3" becomes
    // "v1.2.3".
    return versionText.isEmpty() ? QStringLiteral(" ПО   \"Tamberolin\"") : QStringLiteral("v") + versionText;
}

namespace {

QPixmap SplashPicture(const QString &caption)
{
    QPixmap pix(628, 446);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(0, 84, 150));
    g.setColorAt(1, QColor(0, 140, 200));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(38);
    f.setBold(true);
    p.setFont(f);
    // Shifting the whole rectangle up 40 pixels puts the centred title 40 pixels above the middle;
    // the caption below is shifted 40 down.
    p.drawText(pix.rect().adjusted(0, -40, 0, -40), Qt::AlignCenter, QStringLiteral("Тест герметичности"));
    f.setPixelSize(20);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pix.rect().adjusted(0, 40, 0, 40), Qt::AlignCenter, caption);
    return pix;
}

}   // namespace

TFormSplash::TFormSplash(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    FormSplash = this;
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(SplashCaption(ProgramVersionText()));
    Image1 = new QLabel(this);
    // The title was set just above, so the picture's caption matches the window title.
    Image1->setPixmap(SplashPicture(windowTitle()));
    Image1->resize(Image1->pixmap().size());
    setFixedSize(Image1->size());
    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TFormSplash::~TFormSplash()
{
    // A newer splash may have replaced the pointer; clearing it only when it is this one leaves
    // the newer one reachable.
    if (FormSplash == this)
        FormSplash = nullptr;
}
