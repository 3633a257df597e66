/*
 * Makes a value's read-out text using the locale's decimal separator.
 */
#include "ui/chart/ParamValue.h"

#include "data/Numtext.h"

#include <QLocale>

QString FormatParamValue(double value)
{
    QString text = FloatToText(value);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}
