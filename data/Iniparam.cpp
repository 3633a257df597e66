#include "Iniparam.h"

#include "Numtext.h"

namespace {

bool IsLineBreaking(QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

// CR, LF and NUL become blanks and the text is cut to maxLength without splitting a surrogate
// pair; the text itself is returned (shared, not copied) when nothing changes.
QString CleanText(const QString& text, qsizetype maxLength)
{
    qsizetype length = text.size();
    if (length > maxLength) {
        length = maxLength;
        if (length > 0 && text[length - 1].isHighSurrogate())
            --length;
    }
    bool clean = true;
    for (qsizetype i = 0; i < length && clean; ++i)
        clean = !IsLineBreaking(text[i]);
    if (clean && length == text.size())
        return text;
    QString out = text.left(length);
    for (QChar& c : out)
        if (IsLineBreaking(c))
            c = u' ';
    return out;
}

} // namespace

QString IniFoldCase(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !(text[i] >= u'A' && text[i] <= u'Z'))
        ++i;
    if (i == text.size())
        return text;
    QString out = text;
    for (QChar* c = out.data() + i; c != out.data() + out.size(); ++c)
        if (*c >= u'A' && *c <= u'Z')
            *c = QChar(c->unicode() + (u'a' - u'A'));
    return out;
}

TIniParam::TIniParam(const QString& key, const QString& value)
    : key_(CleanText(key, IniMaxLine - 1))
{
    SetValue(value);
}

void TIniParam::SetValue(const QString& value)
{
    // "key=value" must stay within one line as a read takes it.
    value_ = CleanText(value, IniMaxLine - 1 - key_.size());
}

TIniSection::TIniSection(const QString& name) : name_(NormalName(name)) {}

QString TIniSection::NormalName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("NONAMED") : CleanText(name, IniMaxLine - 2);
}

TIniParam* TIniSection::GetParam(int index)
{
    return index >= 0 && index < Count() ? &params_[size_t(index)] : nullptr;
}

const TIniParam* TIniSection::GetParam(int index) const
{
    return const_cast<TIniSection*>(this)->GetParam(index);
}

TIniParam* TIniSection::FindParam(const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    const int first = index_.value(IniFoldCase(CleanText(key, IniMaxLine - 1)), 0);
    return first == 0 ? nullptr : &params_[size_t(first - 1)];
}

const TIniParam* TIniSection::FindParam(const QString& key) const
{
    return const_cast<TIniSection*>(this)->FindParam(key);
}

TIniParam* TIniSection::AddParam(const QString& key, const QString& value)
{
    TIniParam& param = params_.emplace_back(key, value);
    if (!param.Key().isEmpty()) {
        int& first = index_[IniFoldCase(param.Key())];
        if (first == 0)   // the first entry of a key stays the one found
            first = Count();
    }
    return &param;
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
    return param ? StrToIntDef0(param->Value()) : def;
}

bool TIniSection::ReadBool(const QString& key, bool def) const
{
    const TIniParam* param = FindParam(key);
    return param ? StrToIntDef0(param->Value()) != 0 : def;
}

double TIniSection::ReadFloat(const QString& key, double def) const
{
    const TIniParam* param = FindParam(key);
    return param ? TextToFloat(param->Value()) : def;
}

void TIniSection::WriteString(const QString& key, const QString& value)
{
    if (TIniParam* param = FindParam(key))
        param->SetValue(value);
    else
        AddParam(key, value);
}

void TIniSection::WriteInteger(const QString& key, int value) { WriteString(key, IntToText(value)); }
void TIniSection::WriteBool(const QString& key, bool value) { WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0")); }
void TIniSection::WriteFloat(const QString& key, double value) { WriteString(key, FloatToFixed(value)); }
