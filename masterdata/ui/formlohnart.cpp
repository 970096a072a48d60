#include "masterdata/ui/formlohnart.h"

#include "database/data.h"
#include "database/messages.h"
#include "widgets/columnlimit.h"
#include "widgets/editablegrid.h"
#include "widgets/kindbutton.h"
#include "widgets/numberedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

TFormLohnArt::TFormLohnArt(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormLohnArt"), parent), m_data(data), m_wageType(data),
      m_number(new TNumberEdit(TNumberEdit::Kind::Integer, this)), m_name(new QLineEdit(this)),
      m_terminal(new QCheckBox(QStringLiteral("mit dem Terminal synchronisieren"), this)),
      m_exportNumber(new TNumberEdit(TNumberEdit::Kind::Integer, this))
{
    setHelpTopic(QStringLiteral("Lohnarten.htm"));
    contentLayout()->addWidget(buildGeneral());
    contentLayout()->addWidget(buildBadges(), 1);
    resize(600, 480);
}

// The grid goes before the badge rows it shows, which the wage type holds.
TFormLohnArt::~TFormLohnArt()
{
    delete m_badgeGrid;
}

QWidget* TFormLohnArt::buildGeneral()
{
    auto* box = new QGroupBox(QStringLiteral("Allgemein"), this);
    m_number->setObjectName(QStringLiteral("LA_NR"));
    m_number->setTotalLength(9);
    m_name->setObjectName(QStringLiteral("LA_NAME"));
    LimitToColumn(m_name, m_data, QStringLiteral("LOHNARTEN"), QStringLiteral("LA_NAME"));
    m_terminal->setObjectName(QStringLiteral("LA_TERM"));
    m_exportNumber->setObjectName(QStringLiteral("LA_EXPORTNR"));
    m_exportNumber->setTotalLength(9);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Lohnart Nr."), m_number);
    form->addRow(QStringLiteral("Bezeichnung"), m_name);
    form->addRow(QString(), m_terminal);
    form->addRow(QStringLiteral("Nummer Export"), m_exportNumber);
    return box;
}

QWidget* TFormLohnArt::buildBadges()
{
    auto* box = new QGroupBox(QStringLiteral("Lohnart Ausweise"), this);
    m_badgeGrid = new TEditableGrid(&m_wageType.badges(), box);
    m_badgeGrid->setObjectName(QStringLiteral("grdAusweise"));
    m_badgeGrid->fitColumns();
    m_badgeGrid->horizontalHeader()->setSectionsClickable(true);
    m_badgeGrid->horizontalHeader()->setSortIndicatorShown(true);
    m_badgeGrid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    connect(m_badgeGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Number, begin and end order the badges; the terminal columns do not.
        static const TLohnartDaten::BadgeOrder orders[] = {TLohnartDaten::BadgeOrder::Number,
                                                           TLohnartDaten::BadgeOrder::Begin,
                                                           TLohnartDaten::BadgeOrder::End};
        if (column < 0 || column > 2 || !m_badgeGrid->postPending())
            return;
        m_wageType.SortBadges(orders[column]);
        m_badgeGrid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    });
    auto* add = new TKindButton(TButtonKind::btnAnlegen, box);
    add->setObjectName(QStringLiteral("btnAusweisNeu"));
    auto* remove = new TKindButton(TButtonKind::btnLoeschen, box);
    remove->setObjectName(QStringLiteral("btnAusweisLoeschen"));
    connect(add, &QPushButton::clicked, this, &TFormLohnArt::AddBadge);
    connect(remove, &QPushButton::clicked, this, &TFormLohnArt::DeleteBadge);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_badgeGrid, 1);
    layout->addLayout(buttons);
    return box;
}

bool TFormLohnArt::Open(int key)
{
    const bool created = key <= 0;
    if (created ? m_wageType.Create() == 0 : !m_wageType.Load(key))
        return false;
    const TLohnartDaten::Values& values = m_wageType.values();
    m_number->setText(values.number);
    m_name->setText(values.name);
    m_terminal->setChecked(values.terminal);
    m_exportNumber->setText(values.exportNumber);
    m_badgeGrid->fitColumns();
    setWindowTitle(created ? QStringLiteral("Lohnart neu anlegen")
                           : QStringLiteral("Lohnart '%1, %2' bearbeiten").arg(values.number, values.name));
    return true;
}

int TFormLohnArt::EditWageType(TData& data, int key, QWidget* parent)
{
    TFormLohnArt dialog(data, parent);
    if (!dialog.Open(key))
        return key > 0 ? key : 0;
    const bool saved = dialog.exec() == QDialog::Accepted;
    return saved || key > 0 ? dialog.key() : 0;
}

TLohnartDaten::Values TFormLohnArt::typedValues() const
{
    return {m_number->text(), m_name->text(), m_terminal->isChecked(), m_exportNumber->text()};
}

void TFormLohnArt::AddBadge()
{
    if (!m_badgeGrid->postPending())
        return;
    const int row = m_wageType.AddBadge();
    if (row < 0)
        return;
    const QModelIndex number = m_wageType.badges().index(row, 0);
    m_badgeGrid->setFocus();
    m_badgeGrid->setCurrentIndex(number);
    m_badgeGrid->edit(number);
}

void TFormLohnArt::DeleteBadge()
{
    const int row = m_badgeGrid->currentRow();
    if (row < 0)
        return;
    if (m_wageType.badges().isNewRow(row)) {
        m_badgeGrid->cancelPending();
        return;
    }
    if (messages().confirm(QStringLiteral("Soll gelöscht werden?"), MsgButton::Yes | MsgButton::No, MsgButton::No)
        != MsgButton::Yes)
        return;
    if (m_wageType.badges().editRow() == row)
        m_badgeGrid->cancelPending();
    m_wageType.badges().deleteRow(row);
}

bool TFormLohnArt::validate()
{
    if (!m_badgeGrid->postPending())
        return false;
    TLohnartDaten::Field focus = TLohnartDaten::Field::None;
    if (m_wageType.Save(typedValues(), &focus))
        return true;
    QLineEdit* field = nullptr;
    switch (focus) {
    case TLohnartDaten::Field::Number: field = m_number; break;
    case TLohnartDaten::Field::Name: field = m_name; break;
    case TLohnartDaten::Field::ExportNumber: field = m_exportNumber; break;
    case TLohnartDaten::Field::None: break;
    }
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    return false;
}

void TFormLohnArt::reject()
{
    m_badgeGrid->cancelPending();
    m_wageType.Cancel();
    TBaseDialog::reject();
}
