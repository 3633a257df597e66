#pragma once
// What a list file holds beyond what its load read. A list keeps item k in the section named "k" (and, for
// some lists, in further sections "k" + a suffix), and its load stops at the first missing number: items after
// a gap in the numbering, or under a header that a damaged file lost, are not read. The list writes them after
// its own items, numbered on, so that nothing stored is dropped and the next load reads them, and the
// operator is told once.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TFastIniFile;

class TUnreadItems {
public:
    using TEntries = QList<std::pair<QString, QString>>;   // keys and values in file order

    struct TKind {
        QString NameKey;     // a key of every item's own section: a second one in a section starts another item
        QStringList Parts;   // the suffixes of an item's further sections
        QString What;        // the items as the notice names them, in the plural
        std::function<QString(const TEntries&)> Describe;   // an item in the notice, by its own section
    };

    explicit TUnreadItems(TKind kind) : FKind(std::move(kind)) {}

    // After the list read the items 0 .. read-1 of the file: every other item the file holds is kept.
    void Collect(const QString& fileName, int read);
    // Into ini, after the list's own items 0 .. count-1, numbered on.
    void AppendTo(TFastIniFile& ini, int count) const;
    // Empty when all was read, else the message that tells the operator.
    QString Notice() const;

    // The value of key in each kept item's own section, in file order.
    QStringList Values(const QString& key) const;

    // The value of a key in entries (the file's letter case of keys does not count), empty when missing.
    static QString Value(const TEntries& entries, const QString& key);

private:
    struct TItem {
        std::vector<std::pair<QString, TEntries>> Sections;   // suffix ("" for the own section) and entries
    };

    TKind FKind;
    std::vector<TItem> FItems;
    QString FFileName;
};
