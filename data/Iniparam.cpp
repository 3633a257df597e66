/*
 * Holds ini keys, values and sections, with texts cleaned so that each one fits a single line.
 * CleanText turns CR, LF and NUL into blanks and cuts to a length. The two-argument TIniParam
 * constructor and SetValue keep the key and value within IniMaxLine - 1 characters together.
 * TIniSection keeps its entries in order and finds keys through a TIniIndex that CatchUpIndex
 * extends, at the next lookup, to entries appended since the last one. Writes update the first
 * matching entry or append a new one.
 */
#include "data/Iniparam.h"

#include "data/Numtext.h"

namespace {

bool IsLineBreaking(QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

// CR, LF and NUL become blanks and the text is cut to maxLength without splitting a surrogate
// pair; the text itself is returned (shared, not copied) when nothing changes.
QString CleanText(const QString& text, qsizetype maxLength)
{
    qsizetype length = text.size();
    if (length > maxLength) {
        length = maxLength;
        // For a limit of 10 whose tenth character is a high surrogate, 9 characters are kept, so
        // no half pair remains.
        if (length > 0 && text[length - 1].isHighSurrogate())
            --length;
    }
    const QChar* chars = text.constData();
    qsizetype i = 0;
    // CR, LF and NUL all lie at or below '\r', so for nearly every character the first test
    // settles it.
    while (i < length && (chars[i].unicode() > u'\r' || !IsLineBreaking(chars[i])))
        ++i;
    if (i == length && length == text.size())
        return text;
    QString out = text.left(length);
    for (QChar& c : out)
        if (IsLineBreaking(c))
            c = u' ';
    return out;
}

}   // namespace

TIniParam::TIniParam(const QString& key, const QString& value) : key_(CleanText(key, IniMaxLine - 1))
{
    SetValue(value);
}

// With a 5-character key, the value keeps at most IniMaxLine - 6 characters.
void TIniParam::SetValue(const QString& value)
{
    // "key=value" must stay within one line as a read takes it.
    value_ = CleanText(value, IniMaxLine - 1 - key_.size());
}

TIniSection::TIniSection(const QString& name) : name_(NormalName(name)) {}

QString TIniSection::NormalName(const QString& name)
{
    // Every empty name becomes NONAMED, so unnamed sections share that one name.
    return name.isEmpty() ? QStringLiteral("NONAMED") : CleanText(name, IniMaxLine - 2);
}

// A name that fits passes unchanged even if it contains CR or LF, because the index folds those to
// blanks and so still matches the stored cleaned name.
QString TIniSection::LookupName(const QString& name)
{
    // Found as NormalName(name) is, with no copy for the usual short name.
    return name.isEmpty() || name.size() > IniMaxLine - 2 ? NormalName(name) : name;
}

TIniParam* TIniSection::GetParam(int index)
{
    return index >= 0 && index < Count() ? &params_[size_t(index)] : nullptr;
}

const TIniParam* TIniSection::GetParam(int index) const { return const_cast<TIniSection*>(this)->GetParam(index); }

TIniParam* TIniSection::FindParam(const QString& key)
{
    // Empty keys are never indexed, so they are never found.
    if (key.isEmpty())
        return nullptr;
    // Longer keys are stored cut; only those need a cut copy for the lookup.
    CatchUpIndex();
    // A key of IniMaxLine characters or more is cut the way stored keys were; a shorter key
    // matches without cleaning because the index folds line breaks.
    const int i =
        key.size() < IniMaxLine ? index_.Find(key, KeyOf()) : index_.Find(CleanText(key, IniMaxLine - 1), KeyOf());
    return i < 0 ? nullptr : &params_[size_t(i)];
}

const TIniParam* TIniSection::FindParam(const QString& key) const
{
    return const_cast<TIniSection*>(this)->FindParam(key);
}

// Appends without looking for an existing key; the index picks the entry up at the next lookup.
TIniParam* TIniSection::AddParam(const QString& key, const QString& value) { return &params_.emplace_back(key, value); }

TIniParam* TIniSection::AddLoadedParam(const QString& key, const QString& value)
{
    return &params_.emplace_back(TIniParam(key, value, TIniParam::Loaded()));
}

void TIniSection::CatchUpIndex() const
{
    // Only entries past indexed_ are added, so a bulk load followed by many lookups is indexed in
    // one pass.
    if (indexed_ == Count())
        return;
    // Sizing for all the entries at once means the adds below never grow the table.
    index_.Reserve(params_.size());
    for (; indexed_ < Count(); ++indexed_)
        if (!params_[size_t(indexed_)].key_.isEmpty())
            index_.Add(params_[size_t(indexed_)].key_, indexed_, KeyOf());
}

bool TIniSection::ValueExists(const QString& key) const { return FindParam(key) != nullptr; }

QString TIniSection::ReadString(const QString& key, const QString& def) const
{
    const TIniParam* param = FindParam(key);
    return param ? param->Value() : def;
}

int TIniSection::ReadInteger(const QString& key, int def) const
{
    const TIniParam* param = FindParam(key);
    return param ? StrToIntDef0(param->ValueView()) : def;
}

bool TIniSection::ReadBool(const QString& key, bool def) const
{
    const TIniParam* param = FindParam(key);
    // A found value is true when it reads as a nonzero integer.
    return param ? StrToIntDef0(param->ValueView()) != 0 : def;
}

double TIniSection::ReadFloat(const QString& key, double def) const
{
    const TIniParam* param = FindParam(key);
    return param ? TextToFloat(param->ValueView()) : def;
}

void TIniSection::WriteString(const QString& key, const QString& value)
{
    // Only the first entry with this key is changed; a new key goes at the end of the section.
    if (TIniParam* param = FindParam(key))
        param->SetValue(value);
    else
        AddParam(key, value);
}

void TIniSection::WriteInteger(const QString& key, int value) { WriteString(key, IntToText(value)); }
void TIniSection::WriteBool(const QString& key, bool value)
{
    // Stored as 1 or 0, which ReadBool reads back through the integer path.
    WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
void TIniSection::WriteFloat(const QString& key, double value) { WriteString(key, FloatToFixed(value)); }
