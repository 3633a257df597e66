#pragma once
// A fresh data folder with the global settings file open in it, removed again at the end of the test.
#include <QTemporaryDir>

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    QString Path(const QString &name = QString()) const;

private:
    QTemporaryDir dir_;
};
