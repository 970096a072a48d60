#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <QVariant>

// Colour values as the database keeps them (COLOR of the absence kinds): an RGB value with
// red in the low byte, blue in the third. 0 means "no colour" (the absence window draws such
// a kind yellow); a value with the high bit set names a system colour, which has no fixed
// look here.

// The colour of a stored value; invalid for NULL, 0 and system colours.
QColor ColourOfValue(const QVariant& value);
// The stored value of a colour; 0 for an invalid colour.
int ValueOfColour(const QColor& colour);

// The cell of a colour column: a filled rectangle of the stored colour. Its editor, laid
// over the cell while it has the focus, is a drop-down of the standard and extended colours
// by name, "keine Farbe" and "Benutzerdefiniert ..." (the colour dialog); choosing writes the
// colour's value into the row at once.
class TFarbZelle : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The named colours the drop-down offers, in its order.
    struct NamedColour
    {
        QString name;
        QColor colour;
    };
    static const QList<NamedColour>& NamedColours();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
