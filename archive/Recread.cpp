#include "Recread.h"

#include "Codepage.h"
#include "File.h"
#include "Numtext.h"

#include <cstring>

namespace {

bool StartsWith(const char* line, const char* key) { return std::strncmp(line, key, std::strlen(key)) == 0; }

// The rest of the first line that begins with key; a line longer than the buffer continues as a
// line of its own, so a key in its continuation counts too.
template <int Size>
bool FindValue(const QString& path, const char* key, QByteArray& value)
{
    TFile file;
    if (!file.Open(path, GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING, 0))
        return false;
    char buffer[Size];
    const size_t keyLength = std::strlen(key);
    while (file.ReadLine(buffer, Size)) {
        if (StartsWith(buffer, key)) {
            value = QByteArray(buffer + keyLength);
            return true;
        }
    }
    return false;
}

QString FindText(const QString& path, const char* key)
{
    QByteArray value;
    return FindValue<256>(path, key, value) ? FromCp1251(value) : QString();
}

}  // namespace

QString ReadRecordName(const QString& path) { return FindText(path, "Name="); }

QString ReadRecordAdr(const QString& path) { return FindText(path, "Adr="); }

double ReadRecordStart(const QString& path)
{
    QByteArray value;
    return FindValue<128>(path, "StartTime=", value) ? StrToFloatDot(value.constData()) : 0.0;
}

bool ReadRecordGood(const QString& path)
{
    TFile file;
    if (!file.Open(path, GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING, 0))
        return false;
    char buffer[256];
    int state = 0;
    while (file.ReadLine(buffer, sizeof buffer)) {
        if (StartsWith(buffer, "UserResult="))
            return StrToIntDef0(QString::fromLatin1(buffer + 11)) != 0;
        if (StartsWith(buffer, "Adr="))
            break;
        if (StartsWith(buffer, "State="))
            state = StrToIntDef0(QString::fromLatin1(buffer + 6));
    }
    return state == 5;
}
