#include "masterdata/ui/frmeditmitarb.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/mitarbeiterloeschung.h"
#include "masterdata/ui/mitarbeiterfelder.h"
#include "widgets/datetimefield.h"
#include "widgets/editablegrid.h"
#include "widgets/kindbutton.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSaveQuestion = QStringLiteral("Sollen die vorgenommenen Änderungen\r\njetzt abgespeichert werden ?");

// A cell editor of the grid holds the focus: what it shows may not be in the row yet.
bool hasOpenEditor(const TEditableGrid* grid)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && focused->parentWidget() == grid->viewport();
}

} // namespace

TFrmEditMitarb::TFrmEditMitarb(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmEditMitarb"), parent), m_data(data), m_record(data),
      m_fields(new TMitarbeiterFelder(data, m_record, this))
{
    setHelpTopic(QStringLiteral("MA_Aendern.htm"));
    createToolBar();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_fields->General(central));
    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("pcMitarbeiter"));
    m_pages->addTab(m_fields->PersonalPage(m_pages), QStringLiteral("persönliche Daten"));
    m_pages->addTab(buildSettingsPage(), QStringLiteral("Einstellungen"));
    m_pages->addTab(buildAddressPage(), QStringLiteral("Adresse"));
    m_pages->addTab(buildBadgePage(), QStringLiteral("Ausweise && Terminals"));
    layout->addWidget(m_pages, 1);
    setCentralWidget(central);
    resize(820, 600);

    TEditableRowModel& employee = m_record.employee();
    connect(&employee, &QAbstractItemModel::modelReset, this, &TFrmEditMitarb::showRecord);
    connect(&employee, &TEditableRowModel::editingChanged, this, [this](bool editing) {
        if (!editing)
            showRecord();
    });
    TEditableRowModel& vacation = m_record.vacation();
    connect(&vacation, &TEditableRowModel::editingChanged, this, [this](bool editing) {
        if (!editing)
            showVacationRow();
    });
}

TFrmEditMitarb::~TFrmEditMitarb() = default;

// Building

QAction* TFrmEditMitarb::addTool(const QString& name, const QString& text, int icon)
{
    auto* toolBar = findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QAction* act = toolBar->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), text);
    act->setObjectName(name);
    act->setToolTip(text);
    return act;
}

void TFrmEditMitarb::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    addToolBar(toolBar);
    connect(addTool(QStringLiteral("actDelete"), QStringLiteral("Den ausgewählten Mitarbeiterr löschen"),
                    QStyle::SP_TrashIcon),
            &QAction::triggered, this, &TFrmEditMitarb::DeleteEmployee);
    connect(addTool(QStringLiteral("actSave"), QStringLiteral("Änderungen abspeichern"), QStyle::SP_DialogSaveButton),
            &QAction::triggered, this, &TFrmEditMitarb::Save);
    connect(addTool(QStringLiteral("actDiscard"), QStringLiteral("Alle bereits vorgenommenen Änderungen verwerfen"),
                    QStyle::SP_DialogResetButton),
            &QAction::triggered, this, &TFrmEditMitarb::Discard);
    connect(addTool(QStringLiteral("actClose"), QStringLiteral("Eingabefenster verlassen"), QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, &QWidget::close);
    toolBar->addSeparator();
    const struct { const char* name; const char16_t* text; QStyle::StandardPixmap icon; int step; } navigator[] = {
        {"actFirst", u"Erster Datensatz", QStyle::SP_MediaSkipBackward, -2},
        {"actPrior", u"Vorheriger Datensatz", QStyle::SP_MediaSeekBackward, -1},
        {"actNext", u"Nächster Datensatz", QStyle::SP_MediaSeekForward, 1},
        {"actLast", u"Letzter Datensatz", QStyle::SP_MediaSkipForward, 2},
    };
    for (const auto& n : navigator)
        connect(addTool(QString::fromLatin1(n.name), QString::fromUtf16(n.text), n.icon), &QAction::triggered, this,
                [this, step = n.step] { Navigate(step); });
}

QWidget* TFrmEditMitarb::buildSettingsPage()
{
    auto* page = new QWidget(this);
    QGridLayout* grid = m_fields->SettingsFields(page, m_data.Lookups);
    m_vacationGrid = new QTableView(page);
    m_vacationGrid->setObjectName(QStringLiteral("grdUrlaub"));
    m_vacationGrid->setModel(&m_record.vacation());
    m_vacationGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vacationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vacationGrid->verticalHeader()->hide();
    m_vacationGrid->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics headings = m_vacationGrid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < m_record.vacation().columnCount(); ++c) {
        const int heading = headings.horizontalAdvance(m_record.vacation().headerData(c, Qt::Horizontal).toString()) + 16;
        m_vacationGrid->setColumnWidth(c, std::max(m_record.vacation().columnWidth(c), heading));
    }
    connect(m_vacationGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmEditMitarb::showVacationRow);
    m_vacationDays = new TNumberEdit(TNumberEdit::Kind::Decimal, page);
    m_vacationDays->setObjectName(QStringLiteral("URLB_ANZTAGE"));
    m_vacationDays->setRange(0, 366);
    connect(m_vacationDays, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const int row = m_vacationGrid->currentIndex().row();
        if (row >= 0)
            m_record.vacation().setValue(row, QStringLiteral("URLB_ANZTAGE"), TNumberEdit::ValueOf(typed));
    });
    auto* leave = new QPushButton(QStringLiteral("Setze Status ausgeschieden"), page);
    leave->setObjectName(QStringLiteral("btnAusgeschieden"));
    connect(leave, &QPushButton::clicked, this, &TFrmEditMitarb::SetLeft);

    auto* vacationBox = new QGroupBox(QStringLiteral("Urlaub"), page);
    auto* vacationLayout = new QGridLayout(vacationBox);
    vacationLayout->addWidget(new QLabel(QStringLiteral("Urlaubsanspruch [d]"), vacationBox), 0, 0);
    vacationLayout->addWidget(m_vacationDays, 0, 1);
    vacationLayout->addWidget(m_vacationGrid, 1, 0, 1, 3);
    vacationLayout->setColumnStretch(2, 1);
    const int below = grid->rowCount();
    grid->addWidget(vacationBox, below, 0, 1, 4);
    auto* leaving = new QHBoxLayout;
    leaving->addWidget(new QLabel(QStringLiteral("Austrittsdatum"), page));
    leaving->addWidget(m_fields->optionalDate(QStringLiteral("MA_AUSTDAT"), page));
    leaving->addWidget(leave);
    leaving->addStretch(1);
    grid->addLayout(leaving, below + 1, 0, 1, 4);
    grid->setRowStretch(below, 1);
    return page;
}

QWidget* TFrmEditMitarb::buildAddressPage()
{
    auto* page = new QWidget(this);
    m_addressGrid = new TEditableGrid(&m_record.addresses(), page);
    m_addressGrid->setObjectName(QStringLiteral("grdAdressen"));
    m_addressGrid->fitColumns();
    m_addressGrid->setDeleteQuestion([this](int row) {
        return QStringLiteral("Soll die Adresse \"%1\"\r\njetzt wirklich gelöscht werden?")
            .arg(m_record.addresses().value(row, QStringLiteral("ADR_KURZ")).toString());
    });
    auto* add = new TKindButton(TButtonKind::btnAnlegen, page);
    add->setObjectName(QStringLiteral("btnAdresseNeu"));
    auto* remove = new TKindButton(TButtonKind::btnLoeschen, page);
    remove->setObjectName(QStringLiteral("btnAdresseLoeschen"));
    connect(add, &QPushButton::clicked, this, &TFrmEditMitarb::AddAddress);
    connect(remove, &QPushButton::clicked, m_addressGrid, &TEditableGrid::deleteCurrentRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_addressGrid, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFrmEditMitarb::buildBadgePage()
{
    auto* page = new QWidget(this);
    m_badgeGrid = new TEditableGrid(&m_record.badges(), page);
    m_badgeGrid->setObjectName(QStringLiteral("grdAusweise"));
    m_badgeGrid->fitColumns();
    m_badgeGrid->setDeleteQuestion([this](int row) {
        return QStringLiteral("Soll der Ausweis Nr. ") + m_record.badges().value(row, QStringLiteral("AW_NR")).toString()
               + QStringLiteral("\r") + QStringLiteral("jetzt wirklich gelöscht werden.");
    });
    auto* add = new TKindButton(TButtonKind::btnAnlegen, page);
    add->setObjectName(QStringLiteral("btnAusweisNeu"));
    auto* remove = new TKindButton(TButtonKind::btnLoeschen, page);
    remove->setObjectName(QStringLiteral("btnAusweisLoeschen"));
    connect(add, &QPushButton::clicked, this, &TFrmEditMitarb::AddBadge);
    connect(remove, &QPushButton::clicked, m_badgeGrid, &TEditableGrid::deleteCurrentRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Ausweise, gültig für Terminalgruppe 1 bis 4 (T 1 ... T 4)"), page));
    layout->addWidget(m_badgeGrid, 1);
    layout->addLayout(buttons);
    return page;
}

// Access

QAction* TFrmEditMitarb::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

QWidget* TFrmEditMitarb::field(const QString& column) const
{
    if (column == QLatin1String("URLB_ANZTAGE"))
        return m_vacationDays;
    return m_fields->fieldOf(column);
}

void TFrmEditMitarb::setNavigation(const QList<int>& employeeIds)
{
    m_navigation = employeeIds;
    updateNavigator();
}

void TFrmEditMitarb::setMayDelete(bool mayDelete)
{
    action(QStringLiteral("actDelete"))->setEnabled(mayDelete);
}

// Loading and showing

bool TFrmEditMitarb::LoadEmployee(int employeeId)
{
    m_addressGrid->cancelPending();
    m_badgeGrid->cancelPending();
    const bool loaded = m_record.Load(employeeId);
    showRecord();
    updateNavigator();
    return loaded;
}

void TFrmEditMitarb::showRecord()
{
    m_fields->ShowRecord();
    updateCaption();
    if (!m_vacationGrid->currentIndex().isValid()) {
        const TEditableRowModel& vacation = m_record.vacation();
        int row = vacation.findRow(QStringLiteral("URLB_JAHR"), QDate::currentDate().year());
        if (row < 0)
            row = vacation.rowCount() - 1;
        if (row >= 0)
            m_vacationGrid->setCurrentIndex(vacation.index(row, 0));
    }
    showVacationRow();
}

void TFrmEditMitarb::showVacationRow()
{
    const int row = m_vacationGrid->currentIndex().row();
    m_vacationDays->setEnabled(row >= 0);
    if (row < 0) {
        m_vacationDays->clear();
        return;
    }
    m_vacationDays->setValue(m_record.vacation().value(row, QStringLiteral("URLB_ANZTAGE")).toDouble());
}

void TFrmEditMitarb::updateCaption()
{
    setWindowTitle(QStringLiteral("Bearbeite Daten für ") + m_record.displayName());
}

void TFrmEditMitarb::updateNavigator()
{
    const qsizetype at = m_navigation.indexOf(employeeId());
    const qsizetype last = m_navigation.size() - 1;
    action(QStringLiteral("actFirst"))->setEnabled(at != 0 && last >= 0);
    action(QStringLiteral("actPrior"))->setEnabled(at > 0);
    action(QStringLiteral("actNext"))->setEnabled(at < last);
    action(QStringLiteral("actLast"))->setEnabled(at != last && last >= 0);
}

void TFrmEditMitarb::focusField(TMitarbeiterDaten::Field field)
{
    const char* column = nullptr;
    switch (field) {
    case TMitarbeiterDaten::Field::Name: column = "MA_NAME"; break;
    case TMitarbeiterDaten::Field::FirstName: column = "MA_VNAME"; break;
    case TMitarbeiterDaten::Field::EntryDate: column = "MA_EINTDAT"; break;
    case TMitarbeiterDaten::Field::Number: column = "MA_NR"; break;
    case TMitarbeiterDaten::Field::None: return;
    }
    QWidget* target = m_fields->fieldOf(QString::fromLatin1(column));
    target->setEnabled(true);
    target->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
}

// Actions

bool TFrmEditMitarb::takeTypedValues()
{
    return m_fields->CommitFocusedDate() && vacationDaysTaken() && m_addressGrid->postPending()
           && m_badgeGrid->postPending();
}

bool TFrmEditMitarb::vacationDaysTaken()
{
    const QString problem = m_vacationDays->isEnabled() ? m_vacationDays->Problem() : QString();
    if (problem.isEmpty())
        return true;
    m_vacationDays->setFocus(Qt::OtherFocusReason);
    m_vacationDays->selectAll();
    messages().error(problem);
    return false;
}

bool TFrmEditMitarb::hasPendingEdits() const
{
    return m_record.IsEditing() || hasOpenEditor(m_addressGrid) || hasOpenEditor(m_badgeGrid);
}

bool TFrmEditMitarb::Save()
{
    if (!takeTypedValues())
        return false;
    TMitarbeiterDaten::Field refused = TMitarbeiterDaten::Field::None;
    if (!m_record.Save(&refused)) {
        focusField(refused);
        return false;
    }
    showRecord();
    return true;
}

void TFrmEditMitarb::dropPendingEdits()
{
    m_addressGrid->cancelPending();
    m_badgeGrid->cancelPending();
    m_record.employee().cancel();
    m_record.vacation().cancel();
}

void TFrmEditMitarb::Discard()
{
    const QString question = QStringLiteral("Alle an diesem Datensatz vorgenommenen\r\nÄnderungen gehen verloren!\r\n"
                                            "Soll die Aufgabe jetzt ausgeführt werden?");
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No, MsgKind::Warning) != MsgButton::Yes)
        return;
    dropPendingEdits();
    m_record.Discard();
    showRecord();
}

void TFrmEditMitarb::SetLeft()
{
    const QString question =
        QStringLiteral("Soll für den Mitarbeiter jetzt wirklich der\r\nStatus \"ausgeschieden\" gesetzt werden ?");
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return;
    m_record.SetLeft();
    m_fields->ShowRecord();
}

void TFrmEditMitarb::DeleteEmployee()
{
    const QString question =
        QStringLiteral("Soll der Mitarbeiter \"%1\"\rjetzt wirklich aus der Datenbank gelöscht werden ?\r"
                       "Verwenden Sie diese Funktion nur bei fehlerhaften Eingaben\r\n"
                       "Bei ausgeschiedenen Mitarbeitern sollte das Austrittsdatum gesetzt werden.")
            .arg(m_record.value(QStringLiteral("MA_NAME")).toString());
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return;
    TMitarbeiterLoeschung deletion(m_data);
    if (deletion.HasBookings(employeeId())) {
        messages().warning(QStringLiteral("Löschen ist nicht möglich.\r\nFür den Mitarbeiter liegen Zeitbuchungen vor.\r\n"
                                          "\r\nBitte setzen Sie den Schalter Austritt/Austrittsdatum. "));
        return;
    }
    dropPendingEdits();
    if (!deletion.Delete(employeeId()))
        return;
    m_deleted = true;
    m_closing = true;
    close();
}

void TFrmEditMitarb::Navigate(int step)
{
    if (m_navigation.isEmpty())
        return;
    const qsizetype at = m_navigation.indexOf(employeeId());
    const qsizetype last = m_navigation.size() - 1;
    qsizetype target = step == -2 ? 0 : step == 2 ? last : std::clamp<qsizetype>(at + step, 0, last);
    if (at < 0 && (step == -1 || step == 1))
        target = 0;
    if (target == at)
        return;
    // Moving on asks first what to do with pending edits, so that none is dropped unseen.
    if (hasPendingEdits()) {
        const MsgButton answer = messages().confirm(kSaveQuestion, MsgButton::Yes | MsgButton::No, MsgButton::Yes);
        if (answer == MsgButton::Yes && !Save())
            return;
        dropPendingEdits();
    }
    LoadEmployee(m_navigation[target]);
}

void TFrmEditMitarb::AddAddress()
{
    if (!m_addressGrid->postPending())
        return;
    const int row = m_record.AddAddress();
    if (row < 0)
        return;
    m_addressGrid->setFocus();
    m_addressGrid->setCurrentIndex(m_record.addresses().index(row, 0));
}

void TFrmEditMitarb::AddBadge()
{
    if (!m_badgeGrid->postPending())
        return;
    const int row = m_record.AddBadge();
    if (row < 0)
        return;
    const QModelIndex number = m_record.badges().index(row, 0);
    m_badgeGrid->setFocus();
    m_badgeGrid->setCurrentIndex(number);
    m_badgeGrid->edit(number);
}

// Closing

bool TFrmEditMitarb::settlePendingEdits()
{
    if (!hasPendingEdits())
        return true;
    const MsgButton answer = messages().confirm(kSaveQuestion, MsgButton::Yes | MsgButton::No, MsgButton::Yes);
    if (answer == MsgButton::Yes)
        return Save();
    Discard();
    return !hasPendingEdits();
}

void TFrmEditMitarb::closeEvent(QCloseEvent* event)
{
    // A refused save or a discard answered with "Nein" keeps the window open with the edits.
    if (!m_closing && !settlePendingEdits()) {
        event->ignore();
        return;
    }
    m_data.LoadLookupLists();
    emit closedOn(employeeId());
    TBaseForm::closeEvent(event);
}

int TFrmEditMitarb::EditEmployee(TData& data, int employeeId, const QList<int>& navigation, bool mayDelete,
                                 QWidget* parent, bool* deleted)
{
    if (deleted)
        *deleted = false;
    auto* window = new TFrmEditMitarb(data, parent);
    window->setNavigation(navigation);
    window->setMayDelete(mayDelete);
    if (!window->LoadEmployee(employeeId)) {
        delete window;
        return employeeId;
    }
    int last = employeeId;
    connect(window, &TFrmEditMitarb::closedOn, window, [&last, deleted, window](int id) {
        last = id;
        if (deleted)
            *deleted = window->deleted();
    });
    window->ShowModal();
    return last;
}
