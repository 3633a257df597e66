/*
 * Builds in code the report and label templates the program carries. The report has two landscape
 * pages that share one drawn logo. The protocol page pairs captions with empty bold memos whose
 * names start with an underscore. The appendix holds two empty chart pictures and a page counter.
 * Three groups of report variables with empty values follow. The label is one page whose bar code
 * fills the printable area, with a white name band over its top. The Memo and A4Landscape helpers
 * set only the fields these pages use, and every other field keeps the model's default.
 */
#include "report/BuiltinReport.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A neutral mark: a gauge dial in a rounded frame.
QImage Logo()
{
    // Filled transparent so that the corners outside the rounded frame stay see-through. The
    // square frame spans 4 to 116 on the left half, and the three bars on the right are 100, 78
    // and 56 wide at y 30, 54 and 78.
    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(31, 78, 140);
    p.setPen(QPen(blue, 6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, 112, 112), 18, 18);
    p.setPen(QPen(blue, 5));
    // Qt angles are in sixteenths of a degree. The arc starts at 200° and runs 220° clockwise to
    // 340°, over the top, which leaves a 140° gap at the bottom. The arc's rectangle is centred on
    // (60, 64), where the needle and hub sit.
    p.drawArc(QRectF(22, 26, 76, 76), 200 * 16, -220 * 16);
    p.drawLine(QPointF(60, 64), QPointF(84, 40));
    p.setBrush(blue);
    p.drawEllipse(QPointF(60, 64), 6, 6);
    // The bars are drawn by the blue brush set above alone, without an outline.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(132, 30 + i * 24, 100 - i * 22, 12), 5, 5);
    return image;
}

// Defaults give a 12-point, regular, left-aligned and vertically centred memo. The returned
// pointer lets callers set further fields, such as Fill.
TReportMemo* Memo(TReportPage& page, const QString& name, const QRectF& rect, const QString& text, double size = 12,
                  bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    TReportMemo* m = page.Add<TReportMemo>(name, rect);
    m->Text = text;
    m->Font.Size = size;
    m->Font.Bold = bold;
    m->Align = align;
    return m;
}

// Only the name and orientation are set; paper size and margins stay at the model's defaults.
TReportPage A4Landscape(const QString& name)
{
    TReportPage page;
    page.Name = name;
    page.Landscape = true;
    return page;
}

TReportPage Protocol(const QImage& logo)
{
    TReportPage page = A4Landscape(QStringLiteral("Page1"));
    page.Add<TReportPicture>(QStringLiteral("Picture1"), QRectF(0, 0, 150, 75))->Picture = logo;
    Memo(page, QStringLiteral("Memo1"), QRectF(170, 4, 200, 24), QStringLiteral("Название организации:"), 11);
    Memo(page, QStringLiteral("MemoOrganization"), QRectF(370, 4, 380, 24), QString(), 11, true);
    TReportBarCode* bar = page.Add<TReportBarCode>(QStringLiteral("_BarCode1"), QRectF(766, 0, 280, 64));
    bar->Ratio = 2;
    bar->Zoom = 1.3;
    bar->ShowText = false;
    Memo(page, QStringLiteral("Memo2"), QRectF(0, 92, 1046, 40), QStringLiteral("Протокол проверки герметичности"), 20,
         true, Qt::AlignCenter);

    // Captions start at x 40 and are 350 wide (400 − 40 − 10), values start at x 400, and rows are
    // 29 apart with boxes 26 high. Numbering starts at 3 because Memo1 and Memo2 are taken above.
    const double captionX = 40, valueX = 400, rowHeight = 29;
    double y = 150;
    int n = 3;
    // Captures y and n by reference. Each call takes the next MemoN name but leaves y as it is, so
    // a caption shares the row of whatever follows it.
    auto caption = [&](const QString& text, bool bold = false) {
        return Memo(page, QStringLiteral("Memo%1").arg(n++), QRectF(captionX, y, valueX - captionX - 10, rowHeight - 3),
                    text, bold ? 14 : 12, bold);
    };
    // A caption plus a value memo named by `value`, then one row down. The six rows from y 150 end
    // at 324, where the ambient caption (Memo9) goes.
    auto row = [&](const QString& text, const QString& value) {
        caption(text);
        Memo(page, value, QRectF(valueX, y, 600, rowHeight - 3), QString(), 12, true);
        y += rowHeight;
    };
    row(QStringLiteral("Серийный номер:"), QStringLiteral("_MemoSerNum"));
    row(QStringLiteral("Тип:"), QStringLiteral("_MemoType"));
    row(QStringLiteral("Стенд:"), QStringLiteral("_MemoAdr"));
    row(QStringLiteral("Дата:"), QStringLiteral("_MemoDate"));
    row(QStringLiteral("Время:"), QStringLiteral("_MemoTime"));
    row(QStringLiteral("Оператор:"), QStringLiteral("_MemoOperator"));
    caption(QStringLiteral("Параметры окружающей среды:"));
    const QString ambient[] = {QStringLiteral("_MemoTemperature"), QStringLiteral("_MemoHumidity"),
                               QStringLiteral("_MemoPressure")};
    // The three ambient values share the row at x 400, 600 and 800, each 190 wide.
    for (int i = 0; i < 3; ++i)
        Memo(page, ambient[i], QRectF(valueX + i * 200, y, 190, rowHeight - 3), QString(), 12, true);
    // Traced: 324 + 43.5 gives 367.5 for the result heading. The four rows after it then run from
    // 396.5 to 512.5, and the half row brings the conclusion to 527.
    y += rowHeight * 1.5;
    caption(QStringLiteral("Результат проверки"), true);
    y += rowHeight;
    row(QStringLiteral("Рабочее давление:"), QStringLiteral("_MemoP"));
    row(QStringLiteral("Длительность проверки:"), QStringLiteral("_MemoTestTime"));
    row(QStringLiteral("Допустимое снижение давления:"), QStringLiteral("_MemoPorog"));
    row(QStringLiteral("Зафиксированное снижение давления:"), QStringLiteral("_MemoPD"));
    y += rowHeight * 0.5;
    caption(QStringLiteral("Заключение"), true);
    // Two rows tall and top-aligned, unlike the one-row values.
    Memo(page, QStringLiteral("_MemoResult"), QRectF(valueX, y, 640, rowHeight * 2), QString(), 14, true,
         Qt::AlignLeft | Qt::AlignTop);
    y += rowHeight * 3;
    caption(QStringLiteral("Подпись оператора"));
    // A zero-height rectangle makes a horizontal rule: at 614 + 29 − 4 = 639, near the bottom of
    // the signature caption's row, 300 wide from x 400.
    page.Add<TReportLine>(QStringLiteral("Line1"), QRectF(valueX, y + rowHeight - 4, 300, 0));
    return page;
}

TReportPage Appendix(const QImage& logo)
{
    TReportPage page = A4Landscape(QStringLiteral("Page2"));
    page.Add<TReportPicture>(QStringLiteral("Picture2"), QRectF(0, 0, 120, 60))->Picture = logo;
    Memo(page, QStringLiteral("Memo30"), QRectF(0, 0, 1046, 36), QStringLiteral("ПРИЛОЖЕНИЕ"), 18, true,
         Qt::AlignCenter);
    Memo(page, QStringLiteral("Memo31"), QRectF(300, 40, 160, 24), QStringLiteral("Серийный номер:"), 12);
    Memo(page, QStringLiteral("_MemoSerNum2"), QRectF(460, 40, 400, 24), QString(), 12, true);
    Memo(page, QStringLiteral("Memo32"), QRectF(0, 70, 1009, 22), QStringLiteral("Диаграмма давления"), 12, true,
         Qt::AlignCenter);
    // Added empty; the fractional size is kept as given.
    page.Add<TReportPicture>(QStringLiteral("_PictureChartP"), QRectF(18, 92, 1009.13, 287.24));
    Memo(page, QStringLiteral("Memo33"), QRectF(0, 384, 1009, 22), QStringLiteral("Диаграмма температуры"), 12, true,
         Qt::AlignCenter);
    page.Add<TReportPicture>(QStringLiteral("_PictureChartT"), QRectF(18, 406, 1009.13, 275.91));
    Memo(page, QStringLiteral("MemoPage"), QRectF(746, 690, 300, 24), QStringLiteral("[Page#] из [TotalPages#]"), 11,
         false, Qt::AlignRight | Qt::AlignVCenter);
    return page;
}

}

TReportTemplate BuiltinReportTemplate()
{
    TReportTemplate report;
    const QImage logo = Logo();
    report.Pages.push_back(Protocol(logo));
    report.Pages.push_back(Appendix(logo));
    const QString basic = QStringLiteral(" Основные"), ambient = QStringLiteral(" Параметры окружающей среды"),
                  test = QStringLiteral(" Проверка");
    // 10 basic, 3 ambient and 9 test variables, in this order, all with empty values. fromUtf8
    // needs the source to be saved as UTF-8. Each category name begins with a space.
    for (const char* name : {"Оператор", "Серийный номер", "Тип", "Номер стенда", "Дата", "Начало", "Окончание",
                             "Длительность", "Сегодня дата", "Сегодня время"})
        report.Variables.append({basic, QString::fromUtf8(name), QString()});
    for (const char* name : {"Температура ОС", "Влажность", "Давление"})
        report.Variables.append({ambient, QString::fromUtf8(name), QString()});
    for (const char* name :
         {"Рабочее давление", "Давление Min", "Снижение давления", "Температура", "Допустимое снижение", "Результат",
          "Заключение", "Заключение коротко", "Заключение пользователя"})
        report.Variables.append({test, QString::fromUtf8(name), QString()});
    return report;
}

TReportTemplate BuiltinLabelTemplate()
{
    TReportTemplate label;
    label.PrinterName = QString::fromLatin1(BuiltinLabelPrinter);
    TReportPage page;
    page.Name = QStringLiteral("Page1");
    // Both the paper code and an explicit 36 × 89 mm size are set; with Landscape the page lies 89
    // wide.
    page.PaperSize = 206;
    page.PaperMm = QSizeF(36, 89);
    page.Landscape = true;
    page.LeftMargin = page.TopMargin = page.RightMargin = page.BottomMargin = 5;
    // Objects are placed relative to the printable area, so its origin is (0, 0) and only its size
    // comes from the page with its 5 mm margins.
    const QRectF area(QPointF(0, 0), page.PrintableUnits().size());
    TReportBarCode* bar = page.Add<TReportBarCode>(QStringLiteral("BarCode"), area);
    bar->Ratio = 2;
    bar->Zoom = 1.3;
    bar->Centered = true;
    // The name sits on a white band across the top of the bars.
    TReportMemo* name =
        Memo(page, QStringLiteral("MemoName"), QRectF(0, 0, area.width(), 20), QString(), 12, false, Qt::AlignCenter);
    name->Fill = Qt::white;
    label.Pages.push_back(std::move(page));
    return label;
}
