/*
 * Turns a window's widget tree into comparable text. Walk visits the window and its child widgets;
 * Content renders each widget's kind-specific content. Each widget gives one entry: object name,
 * nearest Qt class, position within the window or "hidden", " off" when disabled, then the
 * content. DumpWindow sorts the entries, so the order of children does not matter. It also
 * replaces a given path with "<data>" so dumps from different temporary folders match.
 */
#include "tests/support/widgets/WindowDump.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace {

const int MaxItems = 400;   // of one view: enough to compare, short enough to read

QString Quoted(const QString &text)
{
    // Newlines are escaped so a widget's text stays within its own entry.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")) + QLatin1Char('"');
}

// The nearest class of Qt's own: a window's classes may be split or renamed while it shows the same.
QString QtClass(const QWidget *w)
{
    const QMetaObject *m = w->metaObject();
    // The loop stops at the first class whose name starts with Q. QObject has no superclass, so
    // the walk always ends. For example, a class derived from QTableView reports as QTableView.
    while (m->superClass() && !QByteArray(m->className()).startsWith('Q'))
        m = m->superClass();
    return QString::fromLatin1(m->className());
}

QString CheckMark(Qt::CheckState state)
{
    return state == Qt::Checked            ? QStringLiteral("[x]")
           : state == Qt::PartiallyChecked ? QStringLiteral("[-]")
                                           : QStringLiteral("[ ]");
}

void Items(const QAbstractItemModel *model, const QModelIndex &parent, int depth, QStringList &out)
{
    // The limit counts every entry already in out, the view's two header entries included. A model
    // with thousands of rows stops near 400.
    for (int row = 0; row < model->rowCount(parent) && out.size() < MaxItems; ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QVariant check = index.data(Qt::CheckStateRole);
            // A cell with a check state is prefixed by its mark, for example "[x]Name".
            cells << (check.isValid() ? CheckMark(check.value<Qt::CheckState>()) : QString()) + index.data().toString();
        }
        // Each nesting level adds two spaces of indent; top-level items come in at depth 1, with
        // two spaces.
        out << QString(depth * 2, QLatin1Char(' ')) + cells.join(QLatin1String(" | "));
        const QModelIndex first = model->index(row, 0, parent);
        // Only the first column's index is asked for children, so a tree's branches follow column
        // 0.
        if (model->hasChildren(first))
            Items(model, first, depth + 1, out);
    }
}

QString Headers(const QAbstractItemModel *model, Qt::Orientation orientation, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << model->headerData(i, orientation).toString();
    return texts.join(QLatin1String(" | "));
}

QString Actions(const QWidget *w)
{
    QStringList out;
    for (const QAction *a : w->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("----");
            continue;
        }
        // Example entry: "[x]"Bold" off Ctrl+B", for a checked, disabled action with a shortcut.
        out << (a->isCheckable() ? CheckMark(a->isChecked() ? Qt::Checked : Qt::Unchecked) : QString()) +
                   Quoted(a->text()) + (a->isEnabled() ? QString() : QStringLiteral(" off")) +
                   (a->isVisible() ? QString() : QStringLiteral(" hidden")) +
                   (a->shortcut().isEmpty() ? QString() : QLatin1Char(' ') + a->shortcut().toString());
    }
    return out.join(QLatin1String(", "));
}

// A picture (a report page) by its size and a digest of its pixels.
QString Picture(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return {};
    const QImage image = pixmap.toImage();
    // The digest covers the image's raw bytes. Only the first 12 hex characters of the MD5 are
    // kept, enough to show a change.
    const QByteArray bits(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return QStringLiteral(" picture %1x%2 %3")
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bits, QCryptographicHash::Md5).toHex().left(12)));
}

// The widget's content; false when its own children are part of it and are not listed apart.
QString Content(const QWidget *w, bool &children)
{
    // Widgets whose inner children are part of their display (text edits, combo boxes, spin boxes,
    // calendar) set children to false, so their parts are not dumped again.
    children = true;
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return Quoted(b->text()) + (b->isCheckable()
                                        ? QLatin1Char(' ') + CheckMark(b->isChecked() ? Qt::Checked : Qt::Unchecked)
                                        : QString());
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return Quoted(l->text()) + Picture(l->pixmap());
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return Quoted(e->displayText()) + (e->isReadOnly() ? QStringLiteral(" read-only") : QString());
    if (const auto *e = qobject_cast<const QTextEdit *>(w))
        return children = false, Quoted(e->toPlainText());
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return children = false, Quoted(e->toPlainText());
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        children = false;
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return Quoted(c->currentText()) + QStringLiteral(" of ") + Quoted(items.join(QLatin1Char('|')));
    }
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return children = false, Quoted(s->text());
    if (const auto *c = qobject_cast<const QCalendarWidget *>(w))
        return children = false, c->selectedDate().toString(Qt::ISODate);
    if (const auto *s = qobject_cast<const QAbstractSlider *>(w))
        return QStringLiteral("%1 in %2..%3").arg(s->value()).arg(s->minimum()).arg(s->maximum());
    if (const auto *p = qobject_cast<const QProgressBar *>(w))
        return QStringLiteral("%1 in %2..%3").arg(p->value()).arg(p->minimum()).arg(p->maximum());
    if (const auto *t = qobject_cast<const QTabBar *>(w)) {
        QStringList tabs;
        for (int i = 0; i < t->count(); ++i)
            tabs << (i == t->currentIndex() ? QStringLiteral("*") : QString()) + t->tabText(i) +
                        (t->isTabEnabled(i) ? QString() : QStringLiteral(" off"));
        return Quoted(tabs.join(QLatin1Char('|')));
    }
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return Quoted(g->title()) + (g->isCheckable()
                                         ? QLatin1Char(' ') + CheckMark(g->isChecked() ? Qt::Checked : Qt::Unchecked)
                                         : QString());
    if (const auto *s = qobject_cast<const QStatusBar *>(w))
        return Quoted(s->currentMessage());
    if (qobject_cast<const QMenu *>(w))
        return Actions(w);
    // Header views are left out here; their texts already show as the view's columns entry.
    if (const auto *v = qobject_cast<const QAbstractItemView *>(w); v && !qobject_cast<const QHeaderView *>(w)) {
        if (!v->model())
            return {};
        const QAbstractItemModel *m = v->model();
        QStringList rows{QStringLiteral("columns ") + Quoted(Headers(m, Qt::Horizontal, m->columnCount())),
                         QStringLiteral("current %1,%2").arg(v->currentIndex().row()).arg(v->currentIndex().column())};
        Items(m, v->rootIndex(), 1, rows);
        // The view's rows stay in one entry with indented line breaks, so sorting the entries
        // cannot split them.
        return rows.join(QLatin1String("\n    "));
    }
    // Other windows list their title and the actions added to them.
    if (w->isWindow())
        return Quoted(w->windowTitle()) + QLatin1Char(' ') + Actions(w);
    return {};
}

void Walk(const QWidget *w, const QWidget *window, QStringList &lines)
{
    bool children = true;
    const QString content = Content(w, children);
    // A hidden widget shows nothing, and its place depends on whether it was ever shown.
    const bool shown = w->isVisibleTo(window);
    // The rectangle is in the window's coordinates, so the window's own position on screen does
    // not change the dump.
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    lines << QStringLiteral("%1 %2 %3%4 %5")
                 .arg(w->objectName().isEmpty() ? QStringLiteral("-") : w->objectName(), QtClass(w),
                      shown ? QStringLiteral("shown %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                            : QStringLiteral("hidden"),
                      w->isEnabled() ? QString() : QStringLiteral(" off"), content);
    if (!children)
        return;
    // Child windows such as dialogs are skipped, but menus are walked so their actions show under
    // their owner.
    for (const QObject *o : w->children())
        if (const auto *child = qobject_cast<const QWidget *>(o);
            child && (!child->isWindow() || qobject_cast<const QMenu *>(child)))
            Walk(child, window, lines);
}

}   // namespace

QString DumpWindow(const QWidget *window, const QString &hidePath)
{
    QStringList lines;
    Walk(window, window, lines);
    // Sorting makes the dump independent of child creation order; entries start with the object
    // name, or "-" when it has none.
    lines.sort();
    QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Every occurrence of hidePath is replaced, so a dump made in a temporary data folder stays
    // the same from run to run.
    if (!hidePath.isEmpty())
        text.replace(hidePath, QStringLiteral("<data>"));
    return text;
}
