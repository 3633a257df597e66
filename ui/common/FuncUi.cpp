#include "FuncUi.h"

#include "Colors.h"
#include "Fastini.h"
#include "Func.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <algorithm>

void ReadFormPlacement(const TFastIniFile &ini, const QString &section, QWidget *form)
{
    if (!form || !ini.ValueExists(section, QStringLiteral("Left")))
        return;
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), form->x());
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), form->y());
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), form->width());
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), form->height());
    form->move(left, top);
    form->resize(width, height);
}

void WriteFormPlacement(TFastIniFile &ini, const QString &section, const QWidget *form)
{
    if (!form)
        return;
    ini.WriteInteger(section, QStringLiteral("Left"), form->x());
    ini.WriteInteger(section, QStringLiteral("Top"), form->y());
    ini.WriteInteger(section, QStringLiteral("Width"), form->width());
    ini.WriteInteger(section, QStringLiteral("Height"), form->height());
}

TFastIniFile &operator<<(TFastIniFile &ini, const QWidget *form)
{
    if (form)
        WriteFormPlacement(ini, form->objectName(), form);
    return ini;
}

static QString ColumnKey(const QTableView *grid, int k)
{
    return QStringLiteral("%1_col%2").arg(grid->objectName()).arg(k);
}

void ReadGridColumns(const TFastIniFile &ini, const QString &section, QTableView *grid)
{
    if (!grid || !grid->model() || !ini.SectionExists(section))
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, ini.ReadInteger(section, ColumnKey(grid, c + 1), grid->columnWidth(c)));
}

void WriteGridColumns(TFastIniFile &ini, const QString &section, const QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        ini.WriteInteger(section, ColumnKey(grid, c + 1), grid->columnWidth(c));
}

void SaveFormPlacement(const QWidget *form)
{
    if (IniFile && form)
        WriteFormPlacement(*IniFile, form->objectName(), form);
}

void RestoreFormPlacement(QWidget *form)
{
    if (!form)
        return;
    if (IniFile)
        ReadFormPlacement(*IniFile, form->objectName(), form);
    KeepFormOnScreen(form);
}

QRect GetDesktopRect()
{
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return {};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const QScreen *s : screens) {
        const QRect g = s->geometry();
        left = std::min(left, g.x());
        top = std::min(top, g.y());
        right = std::max(right, g.x() + g.width());
        bottom = std::max(bottom, g.y() + g.height());
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void KeepFormOnScreen(QWidget *form)
{
    const QRect desk = GetDesktopRect();
    const int right = desk.x() + desk.width(), bottom = desk.y() + desk.height();
    int x = form->x(), y = form->y();
    if (x >= right || x < desk.x())
        x = 0;
    if (y >= bottom || y < desk.y())
        y = 0;
    if (x != form->x() || y != form->y())
        form->move(x, y);
}

void SaveFont(const QFont &font, const QColor &color, const QString &section)
{
    if (!IniFile)
        return;
    IniFile->WriteString(section, QStringLiteral("FontName"), font.family());
    IniFile->WriteInteger(section, QStringLiteral("FontSize"), font.pointSize());
    IniFile->WriteBool(section, QStringLiteral("FontBold"), font.bold());
    IniFile->WriteBool(section, QStringLiteral("FontItalic"), font.italic());
    IniFile->WriteInteger(section, QStringLiteral("FontColor"), TColorFromColor(color));
}

void LoadFont(QFont &font, QColor &color, const QString &section, int defaultSize)
{
    const auto read = [&](const char *key, auto def) {
        if constexpr (std::is_same_v<decltype(def), bool>)
            return IniFile ? IniFile->ReadBool(section, QLatin1String(key), def) : def;
        else if constexpr (std::is_same_v<decltype(def), int>)
            return IniFile ? IniFile->ReadInteger(section, QLatin1String(key), def) : def;
        else
            return IniFile ? IniFile->ReadString(section, QLatin1String(key), def) : def;
    };
    font.setFamily(read("FontName", QStringLiteral("Arial")));
    font.setBold(read("FontBold", false));
    font.setItalic(read("FontItalic", false));
    font.setPointSize(std::max(1, read("FontSize", defaultSize)));
    color = ColorFromTColor(read("FontColor", TColorFromColor(color)));
}

bool CopyTextToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

void DrawGradient(QPainter &painter, const QRect &rect, const QColor &color)
{
    int r = color.red(), g = color.green(), b = color.blue();
    painter.save();
    for (int y = rect.top(); y < rect.top() + rect.height(); ++y) {
        painter.setPen(QPen(QColor(r, g, b), 1));
        painter.drawLine(rect.left(), y, rect.left() + rect.width() - 1, y);
        r = std::max(0, r - 3);
        g = std::max(0, g - 3);
        b = std::max(0, b - 3);
    }
    painter.restore();
}

QWidget *FindOwnerForm(QObject *component)
{
    for (QObject *o = component; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow())
            return w;
    return nullptr;
}
