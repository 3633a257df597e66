#pragma once
// The limits a template file's raw bytes are held to before the XML reader sees them. The reader checks
// that no attribute of an element repeats another, a cost that grows with the square of the element's
// attributes; entities and default attributes declared in a file would multiply what it reads beyond the
// file's size. The program writes neither kind of declaration.

#include <QByteArrayView>
#include <QString>

inline constexpr qsizetype MaxTemplateBytes = 8 << 20;
inline constexpr int MaxTemplateAttributes = 64;

// Why the bytes are refused, in Russian; empty when they keep within the limits. *at is the offset of
// the refused part, -1 when it is the whole.
QString TemplateBytesRefusal(QByteArrayView xml, qsizetype* at);
