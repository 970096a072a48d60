/*
 * Shows one employee's approved overtime periods in a grid, with the dates of the selected row in
 * fields below it. Choosing an employee in the picker loads his periods through m_approvals, whose
 * model feeds the grid. A change of the current row or of the model refreshes the fields, and a
 * typed date goes back into the model for the current row. The rights read once in the constructor
 * decide what may be added, deleted or changed. Closing runs the same save as the tool bar, so a
 * refused save keeps the window open.
 */
#include "absences/ui/frmueberstunden.h"

#include "database/data.h"
#include "database/userdata.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kRightsArea = 13;

} // namespace

TFRmUeberstunden::TFRmUeberstunden(TData& data, TUserData& currentUser, QWidget* parent)
    : TBaseForm(QStringLiteral("TFRmUeberstunden"), parent), m_data(data), m_user(currentUser),
      m_approvals(data, currentUser), m_picker(new TFrameMitarbeiter(data, this)), m_grid(new QTableView(this))
{
    setWindowTitle(QStringLiteral("Überstunden"));
    setHelpTopic(QStringLiteral("Ueberstunden.htm"));
    createToolBar();
    TEditableRowModel& model = m_approvals.model();
    m_grid->setObjectName(QStringLiteral("grdUeberstunden"));
    m_grid->setModel(&model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics headings = m_grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < model.columnCount(); ++c) {
        // The 16 added pixels leave room beside the heading text: a heading 90 wide in a column of
        // 80 gives max(80, 106) = 106.
        const int heading = headings.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString()) + 16;
        m_grid->setColumnWidth(c, std::max(model.columnWidth(c), heading));
    }

    auto* central = new QWidget(this);
    auto* right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addWidget(buildFields());
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(m_picker, 1);
    layout->addLayout(right, 1);
    setCentralWidget(central);

    // The work begun here is committed in SaveEntries, which closeEvent runs as well.
    m_data.BeginWork();
    m_picker->Init();
    const int rights = m_user.GetRights(kRightsArea);
    action(QStringLiteral("actNew"))->setEnabled(rights & kRightInsert);
    action(QStringLiteral("actDelete"))->setEnabled(rights & kRightDelete);
    m_mayChange = rights & kRightChange;
    for (TDateTimeField* field : {m_begin, m_end, m_approved})
        field->setReadOnly(!m_mayChange);
    // Connected after Init, so selections signalled while the picker fills do not arrive here; the
    // direct call of employeeSelected below loads the first employee instead.
    connect(m_picker, &TFrameMitarbeiter::EmployeeSelected, this, &TFRmUeberstunden::employeeSelected);
    // The selection model belongs to the model set above; another setModel would replace it and
    // lose this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFRmUeberstunden::showCurrentRow);
    connect(&model, &QAbstractItemModel::modelReset, this, &TFRmUeberstunden::showCurrentRow);
    connect(&model, &QAbstractItemModel::dataChanged, this, &TFRmUeberstunden::showCurrentRow);
    employeeSelected();
    resize(1100, 560);
}

TFRmUeberstunden::~TFRmUeberstunden() = default;

void TFRmUeberstunden::Execute(TData& data, TUserData& currentUser, QWidget* parent)
{
    (new TFRmUeberstunden(data, currentUser, parent))->ShowModal();
}

// Building

void TFRmUeberstunden::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    addToolBar(toolBar);
    // Each name becomes the object name under which action() finds the entry, so the loop must run
    // before the connections below, and a name changed here must be changed in those calls too.
    const struct { const char* name; const char16_t* text; QStyle::StandardPixmap icon; } tools[] = {
        {"actFilterLoeschen", u"Alle Filterbedingungen löschen", QStyle::SP_DialogResetButton},
        {"actNew", u"Neuen Genehmigungszeitraum anlegen", QStyle::SP_FileIcon},
        {"actDelete", u"Den ausgewählten Eintrag löschen", QStyle::SP_TrashIcon},
        {"actSave", u"Änderungen abspeichern", QStyle::SP_DialogSaveButton},
        {"actClose", u"Fenster schließen", QStyle::SP_DialogCloseButton},
    };
    for (const auto& tool : tools) {
        QAction* act = toolBar->addAction(style()->standardIcon(tool.icon), QString::fromUtf16(tool.text));
        act->setObjectName(QString::fromLatin1(tool.name));
    }
    connect(action(QStringLiteral("actFilterLoeschen")), &QAction::triggered, this, [this] { m_picker->ResetFilter(); });
    connect(action(QStringLiteral("actNew")), &QAction::triggered, this, &TFRmUeberstunden::NewEntry);
    connect(action(QStringLiteral("actDelete")), &QAction::triggered, this, &TFRmUeberstunden::DeleteEntry);
    connect(action(QStringLiteral("actSave")), &QAction::triggered, this, &TFRmUeberstunden::SaveEntries);
    connect(action(QStringLiteral("actClose")), &QAction::triggered, this, &QWidget::close);
}

QWidget* TFRmUeberstunden::buildFields()
{
    auto* box = new QGroupBox(QStringLiteral("Genehmigte Überstunden"), this);
    m_begin = new TDateTimeField(TDateTimeField::Kind::Date, box);
    m_begin->setObjectName(QStringLiteral("dtVon"));
    m_end = new TDateTimeField(TDateTimeField::Kind::Date, box);
    m_end->setObjectName(QStringLiteral("dtBis"));
    m_approved = new TDateTimeField(TDateTimeField::Kind::Date, box);
    m_approved->setObjectName(QStringLiteral("dtGenehmigtAm"));
    m_approver = new QLabel(m_approvals.UserName(), box);
    m_approver->setObjectName(QStringLiteral("lblGenehmiger"));
    auto* approved = new QHBoxLayout;
    approved->addWidget(m_approved);
    approved->addWidget(new QLabel(QStringLiteral("von"), box));
    approved->addWidget(m_approver, 1);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Zeitraum von"), m_begin);
    form->addRow(QStringLiteral("Zeitraum bis"), m_end);
    form->addRow(QStringLiteral("genehmigt am"), approved);
    connect(m_begin, &TDateTimeField::dateChanged, this, [this](const QDate& d) { dateTyped(TUeberstunden::kBegin, d); });
    connect(m_end, &TDateTimeField::dateChanged, this, [this](const QDate& d) { dateTyped(TUeberstunden::kEnd, d); });
    connect(m_approved, &TDateTimeField::dateChanged, this,
            [this](const QDate& d) { dateTyped(TUeberstunden::kApproved, d); });
    return box;
}

QAction* TFRmUeberstunden::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

int TFRmUeberstunden::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

// Following the employee and the list

void TFRmUeberstunden::employeeSelected()
{
    // Set while the picker is being put back to the previous employee, so that a selection signal
    // from that step does not start another switch.
    if (m_following)
        return;
    const int previous = m_approvals.employeeId();
    if (!m_approvals.SetEmployee(m_picker->CurrentMaId())) {
        // The pending period was refused; the clerk corrects it first.
        m_following = true;
        m_picker->SelectEmployee(previous);
        m_following = false;
        return;
    }
    selectRow(0);
}

void TFRmUeberstunden::selectRow(int row)
{
    const TEditableRowModel& model = m_approvals.model();
    // With no rows there is no index to select, and std::clamp below would get an upper bound of
    // -1 under its lower bound 0, which is undefined. The call empties and disables the fields.
    if (model.rowCount() == 0) {
        showCurrentRow();
        return;
    }
    // DeleteEntry passes the number of the deleted row: after deleting row 4 of five, four remain
    // and the 4 becomes 3, the new last row.
    row = std::clamp(row, 0, model.rowCount() - 1);
    m_grid->setCurrentIndex(model.index(row, 0));
    m_grid->selectRow(row);
    // currentRowChanged stays silent when the row number is unchanged, so the fields are refreshed
    // here in any case.
    showCurrentRow();
}

void TFRmUeberstunden::showCurrentRow()
{
    const int row = currentRow();
    const TEditableRowModel& model = m_approvals.model();
    const struct { TDateTimeField* field; const QString& name; } fields[] = {
        {m_begin, TUeberstunden::kBegin}, {m_end, TUeberstunden::kEnd}, {m_approved, TUeberstunden::kApproved}};
    for (const auto& f : fields) {
        // Without the blocker setDate could emit dateChanged, and dateTyped would write the shown
        // date back as if the clerk had typed it.
        const QSignalBlocker quiet(f.field);
        f.field->setDate(row >= 0 ? model.value(row, f.name).toDate() : QDate());
        f.field->setEnabled(row >= 0);
    }
}

void TFRmUeberstunden::dateTyped(const QString& field, const QDate& date)
{
    if (m_mayChange)
        m_approvals.SetDate(currentRow(), field, date);
}

// Actions

void TFRmUeberstunden::NewEntry()
{
    // The method is public, so the right is checked here too, through the state the constructor
    // gave the action.
    if (!action(QStringLiteral("actNew"))->isEnabled())
        return;
    const int row = m_approvals.NewEntry();
    if (row >= 0)
        selectRow(row);
}

void TFRmUeberstunden::DeleteEntry()
{
    const int row = currentRow();
    if (!action(QStringLiteral("actDelete"))->isEnabled() || row < 0)
        return;
    if (m_approvals.DeleteEntry(row))
        selectRow(row);
}

bool TFRmUeberstunden::SaveEntries()
{
    // A tool bar click leaves the keyboard focus in the field, so the typed text may not have
    // reached the model yet. commit() therefore comes first, and its failure stops the save.
    for (TDateTimeField* field : {m_begin, m_end, m_approved})
        if (field->hasFocus() && !field->commit())
            return false;
    if (!m_approvals.Save())
        return false;
    m_data.CommitWork(true);
    return true;
}

void TFRmUeberstunden::closeEvent(QCloseEvent* event)
{
    // Once a save has let the window close, a further close event goes straight to the base class
    // without saving again.
    if (!m_closed && !SaveEntries()) {
        event->ignore();
        return;
    }
    m_closed = true;
    TBaseForm::closeEvent(event);
}
