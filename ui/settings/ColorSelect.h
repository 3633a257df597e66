#pragma once

#include <QPushButton>

// A button that shows and picks one chart colour, held as a Windows colour number (0x00BBGGRR).
class TColorSelect : public QPushButton {
    Q_OBJECT
public:
    TColorSelect(const QString &caption, QWidget *owner);
    int ColorValue() const { return FValue; }
    void SetColorValue(int value);

private:
    int FValue = 0;
};
