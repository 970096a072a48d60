/*
 * Shows the rights for one area as five boxes and turns them into bits and back. Only four boxes
 * carry a right; full access is derived from them by updateFull. The handlers hang on clicked,
 * which setChecked does not emit, so boxes set by the program neither call the handlers again nor
 * fire changed().
 */
#include "shell/ui/fraccess.h"

#include "database/userdata.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

TfrAccess::TfrAccess(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(caption, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No spacing or margins, or the boxes would drift from the columns of the header.
    layout->setSpacing(0);
    m_caption->setFixedWidth(kAccessLabelWidth);
    layout->addWidget(m_caption);
    // The column order of the header: full access, insert, menu, change, delete.
    m_full = addBox(QStringLiteral("Vollzugrif"));
    m_append = addBox(QStringLiteral("Einfügen"));
    m_read = addBox(QStringLiteral("Menü"));
    m_update = addBox(QStringLiteral("Ändern"));
    m_delete = addBox(QStringLiteral("Löschen"));
    layout->addStretch();
    m_full->setObjectName(QStringLiteral("cbFullAccess"));
    m_append->setObjectName(QStringLiteral("cbAppend"));
    m_read->setObjectName(QStringLiteral("cbRead"));
    m_update->setObjectName(QStringLiteral("cbUpdate"));
    m_delete->setObjectName(QStringLiteral("cbDelete"));
    connect(m_full, &QCheckBox::clicked, this, &TfrAccess::onFullClicked);
    connect(m_read, &QCheckBox::clicked, this, &TfrAccess::onReadClicked);
    for (QCheckBox* box : {m_append, m_delete, m_update})
        connect(box, &QCheckBox::clicked, this, &TfrAccess::onRightClicked);
}

QCheckBox* TfrAccess::addBox(const QString& name)
{
    auto* box = new QCheckBox(this);
    box->setToolTip(name);
    box->setAccessibleName(m_caption->text() + QLatin1Char(' ') + name);
    box->setFixedWidth(kAccessColumnWidth);
    // Uses the layout the constructor has already set on this widget, and so the order of the
    // calls is the order of the columns.
    layout()->addWidget(box);
    return box;
}

int TfrAccess::GetBits() const
{
    // Menu and change checked give 1 | 8 = 9. Full access has no bit of its own: all four rights
    // give 15.
    return (m_read->isChecked() ? kRightRead : 0) | (m_update->isChecked() ? kRightChange : 0)
           | (m_delete->isChecked() ? kRightDelete : 0) | (m_append->isChecked() ? kRightInsert : 0);
}

void TfrAccess::SetBits(int bits)
{
    m_read->setChecked(bits & kRightRead);
    m_append->setChecked(bits & kRightInsert);
    m_delete->setChecked(bits & kRightDelete);
    m_update->setChecked(bits & kRightChange);
    // For 15 full access comes on, for 9 it goes off.
    updateFull();
}

void TfrAccess::updateFull()
{
    m_full->setChecked(m_read->isChecked() && m_append->isChecked() && m_delete->isChecked() && m_update->isChecked());
}

void TfrAccess::onFullClicked(bool checked)
{
    for (QCheckBox* box : {m_read, m_append, m_delete, m_update})
        box->setChecked(checked);
    emit changed();
}

void TfrAccess::onReadClicked(bool checked)
{
    // Taking the menu right away removes the others; giving it adds nothing else.
    if (!checked) {
        for (QCheckBox* box : {m_append, m_delete, m_update})
            box->setChecked(false);
    }
    updateFull();
    emit changed();
}

void TfrAccess::onRightClicked(bool checked)
{
    // Unchecking leaves the menu right as it is, so a row can end with that right alone.
    if (checked)
        m_read->setChecked(true);
    updateFull();
    emit changed();
}
