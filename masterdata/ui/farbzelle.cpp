/*
 * Shows a colour stored as a number in a grid cell and lets the clerk pick one from a drop-down.
 * ColourOfValue and ValueOfColour translate between number and colour, and 0 stands for no colour.
 * The editor keeps the number as the data of each entry, and setModelData stores what the current
 * entry holds. The custom entry carries no data, which is how the code recognises it, and it has
 * to remain the last one.
 */
#include "masterdata/ui/farbzelle.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kNoColour = 0;
const QString kCustom = QStringLiteral("Benutzerdefiniert ...");

QIcon swatch(const QColor& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colour.isValid() ? colour : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // The outline reaches one pixel beyond the rectangle's width and height, so 15 by 11 is drawn
    // to keep the right and bottom edges inside the 16 by 12 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Puts a colour that is not among the named ones into the drop-down, before the custom entry.
int entryOf(QComboBox* box, int value)
{
    // The search goes by number, so a colour picked in the dialog that equals a named one selects
    // that entry instead of adding a second. The value 0 finds "keine Farbe".
    if (const int known = box->findData(value); known >= 0)
        return known;
    const QColor colour = ColourOfValue(value);
    if (!colour.isValid())
        return 0;
    // This is the index of the custom entry, which the insertion moves down by one. With "keine
    // Farbe", 19 named colours and the custom entry the box holds 21, so the first added colour
    // gets index 20.
    const int at = box->count() - 1;
    box->insertItem(at, swatch(colour), colour.name(QColor::HexRgb).toUpper(), value);
    return at;
}

} // namespace

QColor ColourOfValue(const QVariant& value)
{
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    // Null, text that is no number, 0, negative numbers and anything above three bytes give an
    // invalid colour, which callers treat as no colour. Reading 64 bits lets the range test see
    // numbers too large for an int.
    if (value.isNull() || !ok || v <= 0 || v > 0xFFFFFF)
        return {};
    // Red sits in the lowest byte, then green, then blue: 0xF0CAA6 gives red A6, green CA and blue
    // F0, the "Himmelblau" below. ValueOfColour must keep the same order.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

int ValueOfColour(const QColor& colour)
{
    if (!colour.isValid())
        return kNoColour;
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

const QList<TFarbZelle::NamedColour>& TFarbZelle::NamedColours()
{
    // Black is left out: its value 0 is the one that means "no colour".
    static const QList<NamedColour> colours = {
        {QStringLiteral("Kastanienbraun"), QColor(0x80, 0x00, 0x00)}, {QStringLiteral("Grün"), QColor(0x00, 0x80, 0x00)},
        {QStringLiteral("Olivgrün"), QColor(0x80, 0x80, 0x00)},       {QStringLiteral("Marineblau"), QColor(0x00, 0x00, 0x80)},
        {QStringLiteral("Violett"), QColor(0x80, 0x00, 0x80)},        {QStringLiteral("Blaugrün"), QColor(0x00, 0x80, 0x80)},
        {QStringLiteral("Grau"), QColor(0x80, 0x80, 0x80)},           {QStringLiteral("Silber"), QColor(0xC0, 0xC0, 0xC0)},
        {QStringLiteral("Rot"), QColor(0xFF, 0x00, 0x00)},            {QStringLiteral("Hellgrün"), QColor(0x00, 0xFF, 0x00)},
        {QStringLiteral("Gelb"), QColor(0xFF, 0xFF, 0x00)},           {QStringLiteral("Blau"), QColor(0x00, 0x00, 0xFF)},
        {QStringLiteral("Fuchsia"), QColor(0xFF, 0x00, 0xFF)},        {QStringLiteral("Aqua"), QColor(0x00, 0xFF, 0xFF)},
        {QStringLiteral("Weiß"), QColor(0xFF, 0xFF, 0xFF)},           {QStringLiteral("Geldgrün"), QColor(0xC0, 0xDC, 0xC0)},
        {QStringLiteral("Himmelblau"), QColor(0xA6, 0xCA, 0xF0)},     {QStringLiteral("Creme"), QColor(0xFF, 0xFB, 0xF0)},
        {QStringLiteral("Mittelgrau"), QColor(0xA4, 0xA0, 0xA0)},
    };
    return colours;
}

void TFarbZelle::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const QColor colour = ColourOfValue(index.data(Qt::EditRole));
    if (!colour.isValid())
        return;
    const QRect box = option.rect.adjusted(3, 3, -3, -3);
    // The view uses the same painter for other cells, so the pen and brush set here must not
    // remain in it.
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(colour);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
}

QWidget* TFarbZelle::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbxFarbe"));
    box->addItem(swatch(QColor()), QStringLiteral("keine Farbe"), kNoColour);
    for (const NamedColour& c : NamedColours())
        box->addItem(swatch(c.colour), c.name, ValueOfColour(c.colour));
    box->addItem(kCustom);
    auto* self = const_cast<TFarbZelle*>(this);
    // The signal comes from a choice by the user, not from setCurrentIndex, so neither filling the
    // editor nor the selection made in this handler triggers it again. Committing here stores the
    // choice at once, without waiting for the editor to close.
    connect(box, &QComboBox::activated, self, [self, box](int entry) {
        if (!box->itemData(entry).isValid()) {  // "Benutzerdefiniert ..."
            const QColor chosen = QColorDialog::getColor(Qt::white, box, kCustom);
            box->setCurrentIndex(chosen.isValid() ? entryOf(box, ValueOfColour(chosen)) : 0);
        }
        emit self->commitData(box);
    });
    return box;
}

void TFarbZelle::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    const QVariant value = index.data(Qt::EditRole);
    // A value that is no colour selects the first entry; a valid one that is not listed gets its
    // own entry, so opening the editor does not lose it.
    box->setCurrentIndex(entryOf(box, ColourOfValue(value).isValid() ? value.toInt() : kNoColour));
}

void TFarbZelle::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    // An entry without data is the custom one, which stands for no number, so the cell keeps what
    // it has.
    if (!box || !box->currentData().isValid())
        return;
    const int value = box->currentData().toInt();
    if (value == kNoColour && index.data(Qt::EditRole).isNull())
        return;  // no colour before, none now: nothing to store
    model->setData(index, value);
}
