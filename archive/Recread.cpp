#include "archive/Recread.h"

#include "data/Codepage.h"
#include "data/Numtext.h"
#include "data/Recordhead.h"
#include "data/TestState.h"

#include <algorithm>
#include <cstring>

namespace {

// These values were read with a line reader of 256 bytes (128 for the start time) that split a longer
// line into pieces, each taken as a line of its own; a key still counts at the start of a piece.
constexpr qsizetype Piece = 255;
constexpr qsizetype StartPiece = 127;

// The rest of piece after key when it begins with it, ended by a NUL as the line buffer's text was.
bool ValueOf(QByteArrayView piece, QByteArrayView key, QByteArrayView& value)
{
    if (!piece.startsWith(key))
        return false;
    value = piece.sliced(key.size());
    if (const qsizetype nul = value.indexOf('\0'); nul >= 0)
        value.truncate(nul);
    return true;
}

int IntOf(QByteArrayView value) { return StrToIntDef0(QString::fromLatin1(value)); }

class TSummaryReader {
public:
    void Line(QByteArrayView line)
    {
        for (qsizetype at = 0; at < line.size(); at += Piece)
            PieceOf(line.sliced(at, std::min(Piece, line.size() - at)));
        for (qsizetype at = 0; !FStartSeen && at < line.size(); at += StartPiece) {
            QByteArrayView value;
            if (ValueOf(line.sliced(at, std::min(StartPiece, line.size() - at)), "StartTime=", value)) {
                FSummary.Start = StrToFloatDot(value.toByteArray().constData());
                FStartSeen = true;
            }
        }
    }
    bool Complete() const { return FNameSeen && FAdrSeen && FStartSeen && FVerdictSeen; }
    TRecordSummary Finish()
    {
        if (!FVerdictSeen)
            FSummary.Good = FState == TestState::Sound;
        return FSummary;
    }

private:
    void PieceOf(QByteArrayView piece)
    {
        QByteArrayView value;
        if (ValueOf(piece, "Name=", value)) {
            if (!FNameSeen)
                FSummary.Name = FromCp1251(value);
            FNameSeen = true;
        } else if (ValueOf(piece, "Adr=", value)) {
            if (!FAdrSeen)
                FSummary.Adr = FromCp1251(value);
            FAdrSeen = true;
            if (!FVerdictSeen)   // the verdict is read no further than the stand
                FinishVerdict(FState == TestState::Sound);
        } else if (!FVerdictSeen && ValueOf(piece, "UserResult=", value)) {
            FinishVerdict(IntOf(value) != 0);
        } else if (!FVerdictSeen && ValueOf(piece, "State=", value)) {
            FState = IntOf(value);
        }
    }
    void FinishVerdict(bool good)
    {
        FSummary.Good = good;
        FVerdictSeen = true;
    }

    TRecordSummary FSummary;
    int FState = 0;
    bool FNameSeen = false, FAdrSeen = false, FStartSeen = false, FVerdictSeen = false;
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}   // namespace

TRecordSummary ReadRecordSummary(const QString& path)
{
    const QByteArray head = ReadRecordHead(path);
    TSummaryReader reader;
    const char* p = head.constData();
    const char* const end = p + head.size();
    while (p < end && !reader.Complete()) {
        if (IsLineEnd(*p)) {
            ++p;
            continue;
        }
        const char* lineEnd = p;
        while (lineEnd < end && !IsLineEnd(*lineEnd))
            ++lineEnd;
        reader.Line(QByteArrayView(p, lineEnd - p));
        p = lineEnd;
    }
    return reader.Finish();
}
