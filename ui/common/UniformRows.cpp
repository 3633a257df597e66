#include "ui/common/UniformRows.h"

#include <QListView>
#include <cmath>

TUniformRows::TUniformRows(QListView* list) : QStyledItemDelegate(list), FList(list)
{
    list->setUniformItemSizes(true);
    list->setItemDelegate(this);
}

void TUniformRows::Include(const QStringList& texts)
{
    // Unrounded advances: a row a pixel short has its text's last word cut into "...".
    const QFontMetricsF metrics(FList->font(), FList);
    if (FDigitExtra < 0) {
        qreal widest = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
        FDigitExtra = widest - metrics.horizontalAdvance(QLatin1Char('0'));
    }
    QString pattern;   // one buffer for every text: a batch of thousands allocates only for new patterns
    for (const QString& text : texts) {
        pattern.resize(text.size());
        const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
        char16_t* out = reinterpret_cast<char16_t*>(pattern.data());
        int digits = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool digit = in[i] >= u'0' && in[i] <= u'9';
            out[i] = digit ? u'0' : in[i];
            digits += digit;
        }
        auto width = FPatternWidths.constFind(pattern);
        if (width == FPatternWidths.cend())
            width = FPatternWidths.insert(pattern, metrics.horizontalAdvance(pattern));
        FWidest = std::max(FWidest, *width + digits * FDigitExtra);
    }
}

void TUniformRows::Clear()
{
    FWidest = 0;
    FPatternWidths.clear();
    FDigitExtra = -1;   // the list's font may have changed
}

QSize TUniformRows::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The list asks for one sample row's size: widened by what the widest text has over the sample's.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const qreal sample = QFontMetricsF(option.font, FList).horizontalAdvance(index.data().toString());
    size.rwidth() += std::max(0, int(std::ceil(FWidest - sample)));
    return size;
}
