#pragma once
// A fresh data folder for a test's life: DataFolder and TAMBEROLIN_DATA_DIR point into it and the
// settings file is open in it, as the program has them at start.
#include <QString>
#include <QTemporaryDir>

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    QString Path(const QString &name = QString()) const;
    // A file of the folder as UTF-8 text; empty when missing.
    QString Text(const QString &name) const;

private:
    QTemporaryDir dir_;
};
