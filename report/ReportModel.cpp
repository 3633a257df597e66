/*
 * Deep-copies pages by cloning every object, so a copy owns objects of its own, and looks up
 * template objects and variables by linear search.
 */
#include "report/ReportModel.h"

TReportPage::TReportPage(const TReportPage& other) { *this = other; }

TReportPage& TReportPage::operator=(const TReportPage& other)
{
    // The early return is needed on self-assignment: clearing Objects first would destroy the
    // objects about to be cloned.
    if (this == &other)
        return *this;
    Name = other.Name;
    PaperSize = other.PaperSize;
    PaperMm = other.PaperMm;
    Landscape = other.Landscape;
    LeftMargin = other.LeftMargin;
    TopMargin = other.TopMargin;
    RightMargin = other.RightMargin;
    BottomMargin = other.BottomMargin;
    Unknown = other.Unknown;
    Objects.clear();
    Objects.reserve(other.Objects.size());
    for (const auto& object : other.Objects)
        Objects.push_back(object->Clone());
    return *this;
}

QRectF TReportPage::PrintableUnits() const
{
    const QSizeF size = SizeMm();
    // A4 upright with 10 mm margins gives a 190 × 277 mm area: about 718.1 × 1046.9 units,
    // starting at 37.8 units on each axis.
    return QRectF(LeftMargin * UnitsPerMm, TopMargin * UnitsPerMm,
                  (size.width() - LeftMargin - RightMargin) * UnitsPerMm,
                  (size.height() - TopMargin - BottomMargin) * UnitsPerMm);
}

TReportObject* TReportTemplate::Find(const QString& name, TReportKind kind) const
{
    // The first match wins, so an object of the same name and kind on a later page is never
    // returned.
    for (const TReportPage& page : Pages)
        for (const auto& object : page.Objects)
            if (object->Kind() == kind && object->Name == name)
                return object.get();
    return nullptr;
}

bool TReportTemplate::HasVariable(const QString& name) const
{
    for (const TReportVariable& v : Variables)
        if (v.Name == name)
            return true;
    return false;
}
