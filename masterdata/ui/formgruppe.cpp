#include "masterdata/ui/formgruppe.h"

#include "database/data.h"
#include "widgets/columnlimit.h"
#include "widgets/numberedit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormGruppe::TFormGruppe(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormGruppe"), parent), m_data(data), m_group(data),
      m_number(new TNumberEdit(TNumberEdit::Kind::Integer, this)), m_name(new QLineEdit(this)),
      m_shortName(new QLineEdit(this))
{
    setHelpTopic(QStringLiteral("Gruppen.htm"));
    m_number->setObjectName(QStringLiteral("ABT_NR"));
    m_number->setTotalLength(9);
    m_name->setObjectName(QStringLiteral("GRP_BEZ"));
    m_shortName->setObjectName(QStringLiteral("GRP_KURZ"));
    LimitToColumn(m_name, data, QStringLiteral("GRUPPEN"), QStringLiteral("GRP_BEZ"));
    LimitToColumn(m_shortName, data, QStringLiteral("GRUPPEN"), QStringLiteral("GRP_KURZ"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Gruppennummer"), m_number);
    form->addRow(QStringLiteral("Bezeichnung"), m_name);
    form->addRow(QStringLiteral("Kurzbezeichnung"), m_shortName);
    contentLayout()->addLayout(form);
    auto* pages = new QTabWidget(this);
    pages->addTab(buildMembersPage(), QStringLiteral("Mitarbeiter"));
    contentLayout()->addWidget(pages, 1);
    resize(560, 460);
}

QWidget* TFormGruppe::buildMembersPage()
{
    auto* page = new QWidget(this);
    m_others = new QListWidget(page);
    m_others->setObjectName(QStringLiteral("lbxNichtMitglieder"));
    m_members = new QListWidget(page);
    m_members->setObjectName(QStringLiteral("lbxMitglieder"));
    m_join = new QPushButton(QStringLiteral(">"), page);
    m_join->setObjectName(QStringLiteral("btnRein"));
    m_join->setToolTip(QStringLiteral("Ausgewählte Mitarbeiter in die Gruppe aufnehmen"));
    m_leave = new QPushButton(QStringLiteral("<"), page);
    m_leave->setObjectName(QStringLiteral("btnRaus"));
    m_leave->setToolTip(QStringLiteral("Ausgewählte Mitarbeiter aus der Gruppe nehmen"));
    for (QListWidget* list : {m_others, m_members}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSortingEnabled(true);
        connect(list, &QListWidget::itemSelectionChanged, this, &TFormGruppe::updateArrows);
    }
    connect(m_others, &QListWidget::itemDoubleClicked, this, &TFormGruppe::JoinSelected);
    connect(m_members, &QListWidget::itemDoubleClicked, this, &TFormGruppe::LeaveSelected);
    connect(m_join, &QPushButton::clicked, this, &TFormGruppe::JoinSelected);
    connect(m_leave, &QPushButton::clicked, this, &TFormGruppe::LeaveSelected);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(m_join);
    arrows->addWidget(m_leave);
    arrows->addStretch(1);
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Nicht Mitglieder der Gruppe"), page), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Mitglieder der Gruppe"), page), 0, 2);
    layout->addWidget(m_others, 1, 0);
    layout->addLayout(arrows, 1, 1);
    layout->addWidget(m_members, 1, 2);
    return page;
}

bool TFormGruppe::Open(int key)
{
    m_new = key <= 0;
    if (m_new ? m_group.Create() == 0 : !m_group.Load(key))
        return false;
    const TGruppenDaten::Values& values = m_group.values();
    m_number->setText(values.number);
    m_name->setText(values.name);
    m_shortName->setText(values.shortName);
    setWindowTitle(m_new ? QStringLiteral("Gruppe neu anlegen")
                         : QStringLiteral("Gruppe '%1, %2' bearbeiten").arg(values.number, values.name));
    showPeople();
    return true;
}

int TFormGruppe::EditGroup(TData& data, int key, QWidget* parent)
{
    TFormGruppe dialog(data, parent);
    if (!dialog.Open(key))
        return key > 0 ? key : 0;
    const bool saved = dialog.exec() == QDialog::Accepted;
    return saved || key > 0 ? dialog.key() : 0;
}

void TFormGruppe::showPeople()
{
    QList<TGruppenDaten::Person> members;
    QList<TGruppenDaten::Person> others;
    m_group.ReadPeople(members, others);
    auto fill = [](QListWidget* list, const QList<TGruppenDaten::Person>& people) {
        list->clear();
        for (const TGruppenDaten::Person& p : people) {
            auto* item = new QListWidgetItem(p.name, list);
            item->setData(Qt::UserRole, p.id);
        }
    };
    fill(m_others, others);
    fill(m_members, members);
    updateArrows();
}

void TFormGruppe::updateArrows()
{
    m_join->setEnabled(!m_others->selectedItems().isEmpty());
    m_leave->setEnabled(!m_members->selectedItems().isEmpty());
}

void TFormGruppe::move(QListWidget* from, QListWidget* to, bool join)
{
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (selected.isEmpty())
        return;
    QList<int> ids;
    for (const QListWidgetItem* item : selected)
        ids << item->data(Qt::UserRole).toInt();
    if (!(join ? m_group.Join(ids) : m_group.Leave(ids))) {
        // A failed statement rolled the shared transaction back: show what is stored now.
        showPeople();
        return;
    }
    for (QListWidgetItem* item : selected)
        to->addItem(from->takeItem(from->row(item)));
    updateArrows();
}

void TFormGruppe::JoinSelected()
{
    move(m_others, m_members, true);
}

void TFormGruppe::LeaveSelected()
{
    move(m_members, m_others, false);
}

bool TFormGruppe::validate()
{
    TGruppenDaten::Field focus = TGruppenDaten::Field::None;
    if (m_group.Save({m_number->text(), m_name->text(), m_shortName->text()}, &focus))
        return true;
    QLineEdit* field = focus == TGruppenDaten::Field::ShortName ? m_shortName : m_number;
    if (focus != TGruppenDaten::Field::None) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    return false;
}

void TFormGruppe::reject()
{
    m_group.Cancel();
    TBaseDialog::reject();
}
