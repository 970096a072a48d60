#pragma once

#include <QWidget>

class QLabel;

// The header above the rights rows: the column captions "Vollzugrif", "Einfügen", "Menü",
// "Ändern", "Löschen", aligned with the boxes of TfrAccess.
class TfrAccessLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrAccessLabel(QWidget* parent = nullptr);

    // The captions from left to right.
    QStringList captions() const;
    // Renames the menu column ("Zeigen" above the employee area).
    void setReadCaption(const QString& caption);

private:
    QList<QLabel*> m_labels;
};
