#pragma once
// A node of the archive tree. It keeps its text, record path and images in members of its own, and
// its icon, which follows its images, is the one shared by every node with the same images: at a few
// hundred thousand records this takes about half the memory of a generic item.

#include <QTreeWidgetItem>

class TArchiveNode : public QTreeWidgetItem {
public:
    static constexpr int PathRole = Qt::UserRole;        // the record file; empty for a folder
    static constexpr int ImageRole = Qt::UserRole + 1;   // index of its image

    TArchiveNode(QString text, QString path, int image, int selectedImage);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    QString FText;
    QString FPath;
    int FImage;
    int FSelectedImage;
};
