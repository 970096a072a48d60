#pragma once

// Small templates for the report window tests: text objects and the heading and data styles.

#include "reports/engine/reporttemplate.h"

namespace testing_support {

// A text object on a band: left and width in millimetres, 5 mm high at the band's top.
inline reports::TextObject reportText(const char* content, double left, double width, const char* style)
{
    reports::TextObject object;
    object.geometry = QRectF(left, 0, width, 5);
    object.text = QString::fromUtf8(content);
    object.style = QString::fromUtf8(style);
    return object;
}

// The styles "Überschrift" (bold on grey) and "Daten".
inline QList<reports::ReportStyle> headingAndDataStyles()
{
    reports::ReportStyle header;
    header.name = QString::fromUtf8("Überschrift");
    header.bold = true;
    header.fill = QColor(0xDC, 0xDC, 0xDC);
    reports::ReportStyle data;
    data.name = QStringLiteral("Daten");
    return {header, data};
}

} // namespace testing_support
