#include "data/Unread.h"

#include "data/Codepage.h"
#include "data/Fastini.h"
#include "data/Numtext.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>

namespace {

// The item number of a section as written and the suffix of a further section ("" for the item's own); a
// null number for a section of no item.
std::pair<QString, QString> SplitSection(const QString& section, const QStringList& parts)
{
    for (const QString& suffix : parts) {
        if (section.size() > suffix.size() && section.endsWith(suffix, Qt::CaseInsensitive)) {
            const QString number = section.chopped(suffix.size());
            if (IsDigits(number))
                return {number, suffix};
        }
    }
    return IsDigits(section) ? std::pair{section, QString()} : std::pair{QString(), QString()};
}

}   // namespace

QString TUnreadItems::Value(const TEntries& entries, const QString& key)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const auto& e) { return e.first.compare(key, Qt::CaseInsensitive) == 0; });
    return it == entries.end() ? QString() : it->second;
}

QStringList TUnreadItems::Values(const QString& key) const
{
    QStringList values;
    for (const TItem& item : FItems)
        values << Value(item.Sections.front().second, key);
    return values;
}

void TUnreadItems::Collect(const QString& fileName, int read)
{
    FItems.clear();
    FFileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;

    // The file once more as the reader takes it, in groups of entries: each section header starts one, and so
    // does the name key in a group that has it already or that is an item's further section, or before any
    // header (a header that a damaged file lost).
    struct TGroup {
        QString section;   // null for a group without its header
        bool named = false;
        TEntries entries;
    };
    std::vector<TGroup> groups;
    ForEachIniLine(
        file.readAll(),
        [&](QByteArrayView name) {
            groups.push_back({FromCp1251(name), false, {}});
        },
        [&](QByteArrayView keyBytes, QByteArrayView value) {
            const QString key = FromCp1251(keyBytes);
            const bool name = key.compare(FKind.NameKey, Qt::CaseInsensitive) == 0;
            if (groups.empty() ||
                (name && (groups.back().named || !SplitSection(groups.back().section, FKind.Parts).second.isEmpty())))
                groups.push_back({});
            groups.back().named |= name;
            groups.back().entries.append({key, FromCp1251(value)});
        });

    // The first section of each name that the load read is taken; what else names an item, by its number or by
    // its name key, is kept, and an item's further sections go with it.
    std::set<QString> taken;
    std::map<QString, size_t> kept;   // an item's number as written: the last item kept under it
    for (TGroup& group : groups) {
        const auto [number, suffix] = SplitSection(group.section, FKind.Parts);
        if (number.isNull()) {
            if (group.named)
                FItems.push_back({{{QString(), std::move(group.entries)}}});
            continue;
        }
        bool ok = false;
        const int n = number.toInt(&ok);
        if (ok && n < read && IntToText(n) == number && taken.insert(number + suffix).second)
            continue;
        if (suffix.isEmpty()) {
            kept[number] = FItems.size();
            FItems.push_back({{{QString(), std::move(group.entries)}}});
        } else if (const auto item = kept.find(number); item != kept.end()) {
            FItems[item->second].Sections.emplace_back(suffix, std::move(group.entries));
        }
        // A further section without its item would stop the next load at its number: not an item.
    }
}

void TUnreadItems::AppendTo(TFastIniFile& ini, int count) const
{
    for (const TItem& item : FItems) {
        const QString number = IntToText(count++);
        for (const auto& [suffix, entries] : item.Sections) {
            TIniSection* section = ini.AddSection(number + suffix);
            for (const auto& [key, value] : entries)
                section->AddParam(key, value);
        }
    }
}

QString TUnreadItems::Notice() const
{
    if (FItems.empty())
        return {};
    QString names;   // five to a line, so that a long list keeps the box narrow
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            names += i % 5 == 0 ? QStringLiteral(",\n") : QStringLiteral(", ");
        names += QStringLiteral("«%1»").arg(FKind.Describe(FItems[i].Sections.front().second));
    }
    return QStringLiteral("Файл «%1» прочитан не полностью.\nПосле пропуска в нумерации разделов или повреждённого "
                          "места\nне загружены %2:\n%3.\nОни не удалены: программа сохранит их в файле,\n"
                          "и они будут загружены при следующем запуске.")
        .arg(QFileInfo(FFileName).fileName(), FKind.What, names);
}
