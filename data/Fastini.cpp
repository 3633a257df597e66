/*
 * Holds a settings file in memory and writes it back. The constructors read the file's bytes or
 * take bytes already read, and Parse decodes them into content_. Parse then feeds each section and
 * entry found by ForEachIniLine into sections_ and the name index, or into the caller's line
 * vector for the first section named listSection. Reads and writes find sections through
 * FirstIndex, which tries the last match before asking the index. Writes go through
 * SectionForWrite, which marks the file modified. UpdateFile writes Serialize's text with the
 * checked write, and the destructor calls it while changes are unsaved.
 */
#include "data/Fastini.h"

#include "data/Codepage.h"
#include "data/Safewrite.h"


TFastIniFile::TFastIniFile(const QString& fileName, bool skipLoad) : fileName_(fileName)
{
    if (!skipLoad)
        Load();
}

TFastIniFile::TFastIniFile(const QString& fileName, const QByteArray& content) : fileName_(fileName) { Parse(content); }

TFastIniFile::TFastIniFile(const QString& fileName, const QByteArray& content, const QString& listSection,
                           std::vector<TIniLine>& lines)
    : fileName_(fileName)
{
    Parse(content, &listSection, &lines);
}

TFastIniFile::TFastIniFile(const QString& fileName, const QString& listSection, std::vector<TIniLine>& lines)
    : fileName_(fileName)
{
    Load(&listSection, &lines);
}

TFastIniFile::~TFastIniFile()
{
    if (modified_)
        UpdateFile();
}

void TFastIniFile::Load(const QString* listSection, std::vector<TIniLine>* lines)
{
    QByteArray bytes;
    // A plain load opens with OPEN_ALWAYS, so a missing file is made. A list read opens only an
    // existing file. A failed read still parses whatever bytes holds, and only Error() reports it.
    if (!ReadWholeFile(fileName_, listSection ? OPEN_EXISTING : OPEN_ALWAYS, bytes))
        error_ = true;
    Parse(bytes, listSection, lines);
}

void TFastIniFile::Parse(const QByteArray& bytes, const QString* listSection, std::vector<TIniLine>* lines)
{
    // One byte is one character in the code page, so byte offsets are character offsets.
    content_ = FromCp1251(bytes);
    // Maps a span of the raw bytes to the same span of content_ without copying, so every loaded
    // key and value refers to content_ and is only usable while that text stays as it is.
    const auto text = [&](QByteArrayView part) {
        return QString::fromRawData(content_.constData() + (part.data() - bytes.constData()), part.size());
    };
    const QString listName = listSection ? TIniSection::LookupName(*listSection) : QString();
    // With no list wanted, listFound starts true and inList never turns on. Otherwise only the
    // first matching section becomes the list. For two "[ENV]" sections, the first one's entries
    // go to lines and the second's load as ordinary entries.
    bool listFound = !listSection, inList = false;
    TIniSection* current = nullptr;
    ForEachIniLine(
        bytes,
        [&](QByteArrayView name) {
            // The list section is still added, so it exists afterwards but holds no entries.
            current = AddSection(FromCp1251(name));
            inList = !listFound && TIniIndex::Same(listName, current->Name());
            listFound = listFound || inList;
        },
        [&](QByteArrayView key, QByteArrayView value) {
            // Entries before any section line have no section and are dropped.
            if (inList)
                lines->push_back({text(key), text(value)});
            else if (current)
                current->AddLoadedParam(text(key), text(value));
        });
    // A freshly parsed file counts as unchanged, so the destructor writes nothing back for it.
    modified_ = false;
}

QByteArray TFastIniFile::Serialize() const
{
    QByteArray out;
    for (const auto& section : sections_) {
        out += '[';
        out += ToCp1251(section->Name());
        out += "]\r\n";
        for (int i = 0; i < section->Count(); ++i) {
            const TIniParam* param = section->GetParam(i);
            out += ToCp1251(param->KeyView());
            out += '=';
            out += ToCp1251(param->ValueView());
            out += "\r\n";
        }
    }
    return out;
}

bool TFastIniFile::UpdateFile()
{
    // On failure modified_ stays set, so a later call or the destructor tries the write again.
    if (!WriteFileChecked(fileName_, Serialize())) {
        error_ = true;
        return false;
    }
    modified_ = false;
    return true;
}

TIniSection* TFastIniFile::GetSection(int index) const
{
    return index >= 0 && index < SectionCount() ? sections_[size_t(index)].get() : nullptr;
}

TIniSection* TFastIniFile::FindSection(const QString& name) const
{
    const int i = FirstIndex(name);
    return i < 0 ? nullptr : sections_[size_t(i)].get();
}

TIniSection* TFastIniFile::AddSection(const QString& name)
{
    // Duplicates are appended and indexed too. Lookups still take the earlier section of that
    // name.
    TIniSection* section = sections_.emplace_back(std::make_unique<TIniSection>(name)).get();
    index_.Add(section->Name(), SectionCount() - 1, NameOf());
    return section;
}

int TFastIniFile::FirstIndex(const QString& name) const
{
    // Record and list readers ask for the same section many times in a row.
    const QString lookup = TIniSection::LookupName(name);
    // The cached position stays a first match because sections are only appended, and an erase
    // clears the cache through RebuildIndex.
    if (lastFound_ >= 0 && TIniIndex::Same(lookup, sections_[size_t(lastFound_)]->Name()))
        return lastFound_;
    const int i = index_.Find(lookup, NameOf());
    // A miss keeps the previous cache.
    if (i >= 0)
        lastFound_ = i;
    return i;
}

void TFastIniFile::RebuildIndex()
{
    index_.Clear();
    lastFound_ = -1;
    for (int i = 0; i < SectionCount(); ++i)
        index_.Add(sections_[size_t(i)]->Name(), i, NameOf());
}

bool TFastIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TFastIniFile::ValueExists(const QString& section, const QString& key) const
{
    const TIniSection* s = FindSection(section);
    return s && s->ValueExists(key);
}

bool TFastIniFile::EraseSection(const QString& section)
{
    const int i = FirstIndex(section);
    if (i < 0)
        return false;
    // Erasing shifts every later section down by one, so the index is rebuilt with new positions
    // and the cache is cleared.
    sections_.erase(sections_.begin() + i);
    RebuildIndex();
    modified_ = true;
    return true;
}

TIniSection* TFastIniFile::SectionForWrite(const QString& section)
{
    // The file is marked modified before the write, even when the value written equals the stored
    // one.
    modified_ = true;
    TIniSection* s = FindSection(section);
    return s ? s : AddSection(section);
}

QString TFastIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const TIniSection* s = FindSection(section);
    return s ? s->ReadString(key, def) : def;
}

int TFastIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const TIniSection* s = FindSection(section);
    return s ? s->ReadInteger(key, def) : def;
}

bool TFastIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const TIniSection* s = FindSection(section);
    return s ? s->ReadBool(key, def) : def;
}

double TFastIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const TIniSection* s = FindSection(section);
    return s ? s->ReadFloat(key, def) : def;
}

void TFastIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    SectionForWrite(section)->WriteString(key, value);
}

void TFastIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    SectionForWrite(section)->WriteInteger(key, value);
}

void TFastIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    SectionForWrite(section)->WriteBool(key, value);
}

void TFastIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    SectionForWrite(section)->WriteFloat(key, value);
}
