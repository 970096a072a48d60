/*
 * Shows the column captions above the rights rows, built with the same widths and without spacing
 * so that each caption stands over its box.
 */
#include "shell/ui/fraccesslabel.h"

#include "shell/ui/fraccess.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// Counts from 0 in the order the constructor adds the labels, so it must follow any change there.
constexpr int kReadColumn = 2;
}

TfrAccessLabel::TfrAccessLabel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Leaves the room of a row's caption free: the menu column begins at 210 + 2 * 72 = 354
    // pixels.
    layout->addSpacing(kAccessLabelWidth);
    for (const QString& caption : {QStringLiteral("Vollzugrif"), QStringLiteral("Einfügen"), QStringLiteral("Menü"),
                                   QStringLiteral("Ändern"), QStringLiteral("Löschen")}) {
        auto* label = new QLabel(caption, this);
        label->setFixedWidth(kAccessColumnWidth);
        layout->addWidget(label);
        m_labels << label;
    }
    layout->addStretch();
}

QStringList TfrAccessLabel::captions() const
{
    QStringList texts;
    for (const QLabel* label : m_labels)
        texts << label->text();
    return texts;
}

void TfrAccessLabel::setReadCaption(const QString& caption)
{
    m_labels[kReadColumn]->setText(caption);
}
