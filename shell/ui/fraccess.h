#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// Widths shared by the rights rows and their header, so that the columns line up.
constexpr int kAccessLabelWidth = 210;
constexpr int kAccessColumnWidth = 72;

// One row of the rights editor: the area's caption and the boxes "Vollzugrif",
// "Einfügen", "Menü", "Ändern", "Löschen". Clicks keep the boxes consistent: full access
// checks all, any right implies the menu right, no menu right means no right at all, and
// full access is on exactly when all four rights are. Every click fires changed().
class TfrAccess : public QWidget
{
    Q_OBJECT
public:
    explicit TfrAccess(const QString& caption, QWidget* parent = nullptr);

    // The rights bits of the boxes: 1 menu, 2 insert, 4 delete, 8 change.
    int GetBits() const;
    // Sets the boxes from the low four bits, without firing changed().
    void SetBits(int bits);

    QCheckBox* cbFullAccess() const { return m_full; }
    QCheckBox* cbRead() const { return m_read; }
    QCheckBox* cbAppend() const { return m_append; }
    QCheckBox* cbDelete() const { return m_delete; }
    QCheckBox* cbUpdate() const { return m_update; }
    QLabel* captionLabel() const { return m_caption; }

signals:
    void changed();

private:
    QCheckBox* addBox(const QString& name);
    void onFullClicked(bool checked);
    void onReadClicked(bool checked);
    void onRightClicked(bool checked);
    void updateFull();

    QLabel* m_caption;
    QCheckBox* m_full;
    QCheckBox* m_append;
    QCheckBox* m_read;
    QCheckBox* m_update;
    QCheckBox* m_delete;
};
