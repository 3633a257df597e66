// Lays out the operator's guide (HTML) as the PDF that "Справка" > "Помощь" opens.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    // Created before the argument check because QTextDocument and QPdfWriter need a GUI
    // application for fonts.
    QGuiApplication app(argc, argv);
    // Exit code 2 means wrong usage; code 1 means the input could not be read or the PDF came out
    // empty.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_manual guide.html guide.pdf\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_manual: %s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QTextDocument doc;
    // The HTML is read as UTF-8 whatever the locale, while the paths use the local 8-bit encoding.
    doc.setHtml(QString::fromUtf8(in.readAll()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);

    const QString out = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter pdf(out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The left margin is 20 mm and the others are 15 mm.
        pdf.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setTitle(QStringLiteral("Тест герметичности: руководство оператора"));
        doc.print(&pdf);
    }
    if (QFile(out).size() == 0) {
        std::fprintf(stderr, "make_manual: %s not written\n", argv[2]);
        return 1;
    }
    return 0;
}
