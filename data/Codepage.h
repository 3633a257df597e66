#pragma once
// The single-byte code pages at the file and archive boundary: Windows-1251 for every ini file and
// wire text, code page 866 for ZIP entry names. Texts are Unicode in memory; a character the code
// page lacks is written as "?".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QByteArray ToCp1251(QStringView text);
QString FromCp1251(QByteArrayView bytes);

QByteArray ToCp866(QStringView text);
QString FromCp866(QByteArrayView bytes);
