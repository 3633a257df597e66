#include "report/TemplateBytes.h"

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}   // namespace

QString TemplateBytesRefusal(QByteArrayView xml, qsizetype* at)
{
    *at = -1;
    if (xml.size() > MaxTemplateBytes)
        return QStringLiteral("шаблон больше допустимых %1 МБ").arg(MaxTemplateBytes >> 20);
    for (const char* declaration : {"<!ENTITY", "<!ATTLIST"}) {
        *at = xml.indexOf(QByteArrayView(declaration));
        if (*at >= 0)
            return QStringLiteral("объявления %1 в шаблоне не допускаются").arg(QLatin1String(declaration + 1));
    }
    // Each attribute is a name, "=" and a quoted value, and no "<" stands inside a start tag, quoted or
    // not: the signs "=" before a quote between one "<" and the next bound the attributes of the tag that
    // begins at the first. A text full of them is refused too, which no template has.
    qsizetype tag = 0;
    int signs = 0;
    for (qsizetype i = 0; i < xml.size(); ++i) {
        if (xml[i] == '<') {
            tag = i;
            signs = 0;
        } else if (xml[i] == '=') {
            qsizetype next = i + 1;
            while (next < xml.size() && IsXmlSpace(xml[next]))
                ++next;
            if (next < xml.size() && (xml[next] == '"' || xml[next] == '\'') && ++signs > MaxTemplateAttributes) {
                *at = tag;
                return QStringLiteral("у элемента больше %1 атрибутов").arg(MaxTemplateAttributes);
            }
        }
    }
    *at = 0;
    return {};
}
