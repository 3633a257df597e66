#include "ParamValue.h"

#include "Numtext.h"

#include <QLocale>

QString FormatParamValue(double value)
{
    QString text = FloatToText(value);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}
