/*
 * Widget-side helpers: column widths and fonts kept in settings files, clipboard text checked by
 * reading it back, a downward-darkening band drawn directly or from a cached strip, and the window
 * that holds an object.
 */
#include "ui/common/FuncUi.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/common/Colors.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmapCache>
#include <QTableView>
#include <QWidget>
#include <algorithm>

// A grid named Grid gives Grid_col1 for column 0; grids sharing a section need different object
// names or they share keys.
static QString ColumnKey(const QTableView *grid, int k)
{
    return QStringLiteral("%1_col%2").arg(grid->objectName()).arg(k);
}

void ReadGridColumns(const TFastIniFile &ini, const QString &section, QTableView *grid)
{
    // Nothing is read when the section is missing; a missing key keeps the column's current width.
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

void SaveFont(const QFont &font, const QColor &color, const TFontSetting &keys)
{
    if (!IniFile)
        return;
    keys.Name.Write(*IniFile, font.family());
    keys.Size.Write(*IniFile, font.pointSize());
    keys.Bold.Write(*IniFile, font.bold());
    keys.Italic.Write(*IniFile, font.italic());
    keys.Color.Write(*IniFile, TColorFromColor(color));
}

void LoadFont(QFont &font, QColor &color, const TFontSetting &keys)
{
    font.setFamily(keys.Name.Read(IniFile));
    font.setBold(keys.Bold.Read(IniFile));
    font.setItalic(keys.Italic.Read(IniFile));
    // A stored size of 0 or below becomes 1; the current colour is the fallback, and it stays
    // unchanged without a global file.
    font.setPointSize(std::max(1, keys.Size.Read(IniFile)));
    if (IniFile)
        color = ColorFromTColor(keys.Color.ReadOr(*IniFile, TColorFromColor(color)));
}

bool CopyTextToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Read back, so that false tells the text did not reach the clipboard.
    return clipboard->text() == text;
}

void DrawGradient(QPainter &painter, const QRect &rect, const QColor &color)
{
    int r = color.red(), g = color.green(), b = color.blue();
    painter.save();
    for (int y = rect.top(); y < rect.top() + rect.height(); ++y) {
        painter.setPen(QPen(QColor(r, g, b), 1));
        painter.drawLine(rect.left(), y, rect.left() + rect.width() - 1, y);
        // From (200, 100, 5) the rows run (197, 97, 2), then (194, 94, 0), each channel stopping
        // at 0; alpha is dropped.
        r = std::max(0, r - 3);
        g = std::max(0, g - 3);
        b = std::max(0, b - 3);
    }
    painter.restore();
}

void DrawGradientCached(QPainter &painter, const QRect &rect, const QColor &color)
{
    if (rect.isEmpty())
        return;
    // The band varies only downwards: a strip of it per colour and height, tiled across the width.
    const QString key = QStringLiteral("gradient %1 %2").arg(color.rgb()).arg(rect.height());
    QPixmap strip;
    if (!QPixmapCache::find(key, &strip)) {
        // The strip is 16 pixels wide and tiled across the width; the key holds rgb without alpha
        // plus the height, so each shade and height is drawn once until the cache drops it.
        strip = QPixmap(16, rect.height());
        QPainter p(&strip);
        DrawGradient(p, strip.rect(), color);
        p.end();
        QPixmapCache::insert(key, strip);
    }
    painter.drawTiledPixmap(rect, strip);
}

QWidget *FindOwnerForm(QObject *component)
{
    // The walk starts at the object itself, so a window or a parentless widget returns itself;
    // parents that are not widgets are passed over.
    for (QObject *o = component; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow())
            return w;
    return nullptr;
}
