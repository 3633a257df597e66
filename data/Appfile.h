#pragma once
// A file opened for appending. Each Write() is one write() on an O_APPEND descriptor, so lines
// written whole by several threads or processes at once arrive whole.

#include "data/File.h"

class TAppendFile : public TFile {
public:
    explicit TAppendFile(const QString& fileName);
};
