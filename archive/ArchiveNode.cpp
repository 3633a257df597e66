/*
 * Builds the tree's eight 16×16 icons in code, painting a square for the month, day and building
 * images and a circle for the rest. Each node's icon comes from a cache keyed by its (image,
 * selected image) pair, so nodes with the same pair share one QIcon. The cache is made at first
 * use and dropped when the application object is destroyed. TArchiveNode answers column 0's text,
 * icon, path and image roles from its own members and leaves every other column and role to
 * QTreeWidgetItem.
 */
#include "archive/ArchiveNode.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// The tree's eight images by role: start mark, blue tag, month, day, building, green tag, red and green marks.
QList<QIcon> MakeTreeImages()
{
    // Listed in the order of the image indexes; index 2, 3 and 4 are painted as squares below, the
    // others as circles.
    const QColor colors[8] = {QColor(0, 120, 215),   QColor(40, 90, 200), QColor(200, 140, 40), QColor(230, 180, 60),
                              QColor(120, 120, 120), QColor(40, 160, 70), QColor(210, 40, 40),  QColor(30, 170, 60)};
    QList<QIcon> images;
    for (int i = 0; i < 8; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colors[i]);
        p.setPen(colors[i].darker());
        if (i == 2 || i == 3 || i == 4)
            p.drawRect(2, 2, 12, 12);
        else
            p.drawEllipse(2, 2, 12, 12);
        images.append(QIcon(pixmap));
    }
    return images;
}

// Made at first use in the GUI thread, gone with the application.
struct TNodeIcons {
    QList<QIcon> Images = MakeTreeImages();
    QHash<std::pair<int, int>, QIcon> Pairs;
};
// Stays null until the first icon is asked for, so no pixmap is painted before a node is shown.
TNodeIcons* Icons = nullptr;

void DropIcons()
{
    delete Icons;
    Icons = nullptr;
}

// The image, showing the selected image when the node is selected.
const QIcon& PairIcon(int image, int selected)
{
    if (!Icons) {
        Icons = new TNodeIcons;
        // qAddPostRoutine runs DropIcons while QCoreApplication is being destroyed, so the icons
        // go before the GUI does.
        qAddPostRoutine(DropIcons);
    }
    // Worked pair (2, 3): the normal icon is image 2, with image 3's pixmap added for the Selected
    // mode; for (5, 5) no Selected pixmap is added. An index out of range gives a null icon,
    // because QList::value returns a default value.
    auto icon = Icons->Pairs.find({image, selected});
    if (icon == Icons->Pairs.end()) {
        QIcon made = Icons->Images.value(image);
        if (selected != image)
            made.addPixmap(Icons->Images.value(selected).pixmap(16, 16), QIcon::Selected);
        icon = Icons->Pairs.insert({image, selected}, made);
    }
    return *icon;
}

}   // namespace

TArchiveNode::TArchiveNode(QString text, QString path, int image, int selectedImage)
    : QTreeWidgetItem(UserType),
      FText(std::move(text)),
      FPath(std::move(path)),
      FImage(image),
      FSelectedImage(selectedImage)
{
}

QVariant TArchiveNode::data(int column, int role) const
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return FText;
        case Qt::DecorationRole: return PairIcon(FImage, FSelectedImage);
        // A folder's empty path gives an invalid QVariant rather than an empty string, so a
        // PathRole check can test validity.
        case PathRole: return FPath.isEmpty() ? QVariant() : QVariant(FPath);
        case ImageRole: return FImage;
        default: break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void TArchiveNode::setData(int column, int role, const QVariant& value)
{
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        FText = value.toString();
        // emitDataChanged makes the views repaint; the path change at PathRole below does not,
        // since no column shows the path.
        emitDataChanged();
    } else if (column == 0 && role == PathRole) {
        FPath = value.toString();
    } else if (column == 0 && role == ImageRole) {
        // Only the normal image changes. The selected image stays as built, and the next data()
        // call picks the cached icon for the new pair.
        FImage = value.toInt();
        emitDataChanged();
    } else {
        QTreeWidgetItem::setData(column, role, value);
    }
}
