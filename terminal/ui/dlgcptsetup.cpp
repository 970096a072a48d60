/*
 * Shows the terminal's booking settings and its timed presets in one modal dialog, and moves them
 * between the controls and a template object. A template read from the setup fills the controls
 * once at the end of construction; from then on the controls and the preset model hold the state,
 * and saving or sending collects a fresh template from them. The preset handlers ask the model
 * whether an action is allowed, change the model and then set the selection, while model and
 * selection signals bring the buttons up to date. The list must have its model before its
 * selection signals can be connected.
 */
#include "terminal/ui/dlgcptsetup.h"

#include "database/messages.h"
#include "database/setup.h"
#include "terminal/ui/formpresetedit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kHelpTopic = QStringLiteral("Terminaleinstellungen.htm");
// Unit shown behind both duration fields: an entry of 25 means 2.5 seconds.
const QString kTenths = QStringLiteral("1/10 Sek");

// The hourglass from construction to destruction, however the work ends.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time in its destructor and take a cursor off the stack that it
    // never put there.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The range has to be set before a value: QSpinBox cuts values to its range, and its default of 0
// to 99 would quietly lower anything larger.
QSpinBox* newSpin(int min, int max, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(min, max);
    return spin;
}

} // namespace

// The setup is kept by reference and must outlive the dialog, since SaveTemplate writes to it
// later. System and node also go to the sender, which is therefore tied to one terminal for the
// dialog's life.
TdlgCPTSetup::TdlgCPTSetup(TSetup& setup, int system, int node, int terminalNumber, QWidget* parent)
    : TBaseDialog(QStringLiteral("TdlgCPTSetup"), parent), m_setup(setup), m_system(system), m_node(node),
      m_terminalNumber(terminalNumber), m_sender(system, node)
{
    setWindowTitle(QStringLiteral("CPT Terminal Einstellungen"));
    setHelpTopic(kHelpTopic);

    auto* top = new QHBoxLayout;
    top->addWidget(createRelayGroup());
    auto* right = new QVBoxLayout;
    right->addWidget(createDurationGroup());
    right->addWidget(createPromptGroup());
    top->addLayout(right);
    contentLayout()->addLayout(top);
    contentLayout()->addWidget(createPresetGroup(), 1);
    // accept() leaves the dialog open, so the cancel button is the way out and is labelled as
    // closing.
    cancelButton()->setText(QStringLiteral("&Schließen"));
    addSaveTemplateButton();

    // Has to come last: showValues writes to every control, and these exist only after the create
    // functions have run.
    showValues(TCptSetupTemplate::Read(m_setup));
}

// The list outlives the model, which is a member: nothing the list reports while it lets go
// of the model may reach this half-destroyed dialog.
TdlgCPTSetup::~TdlgCPTSetup()
{
    // Cuts only the connections that lead to this dialog; those between view, selection model and
    // model remain, as the view needs them to notice the model's end.
    m_list->selectionModel()->disconnect(this);
    m_model.disconnect(this);
}

// Runs on the stack and drops the result of exec(): whatever was neither saved nor sent is gone
// when this returns.
void TdlgCPTSetup::Execute(TSetup& setup, int system, int node, int terminalNumber, QWidget* parent)
{
    TdlgCPTSetup dialog(setup, system, node, terminalNumber, parent);
    dialog.exec();
}

QWidget* TdlgCPTSetup::createRelayGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Relais schaltet bei"), this);
    m_relayKommen = new QCheckBox(QStringLiteral("Kommen"), group);
    m_relayGehen = new QCheckBox(QStringLiteral("Gehen"), group);
    m_relayInPause = new QCheckBox(QStringLiteral("In Pause"), group);
    m_relayAusPause = new QCheckBox(QStringLiteral("Aus Pause"), group);
    m_relayLohnartBegin = new QCheckBox(QStringLiteral("Lohnart Begin"), group);
    m_relayLohnartEnde = new QCheckBox(QStringLiteral("Lohnart Ende"), group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_relayKommen, 0, 0);
    grid->addWidget(m_relayGehen, 0, 1);
    grid->addWidget(m_relayInPause, 1, 0);
    grid->addWidget(m_relayAusPause, 1, 1);
    grid->addWidget(m_relayLohnartBegin, 2, 0);
    grid->addWidget(m_relayLohnartEnde, 2, 1);
    return group;
}

QWidget* TdlgCPTSetup::createDurationGroup()
{
    auto* box = new QWidget(this);
    m_display = newSpin(TCptSetupTemplate::kMinDisplay, TCptSetupTemplate::kMaxDisplay, box);
    m_relay = newSpin(TCptSetupTemplate::kMinRelay, TCptSetupTemplate::kMaxRelay, box);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Captures box and grid by reference, which is fine as it is called only inside this function.
    // The buddy makes the letter after & in the label, such as Alt+A, jump to the spin box.
    auto addRow = [&](int row, const QString& text, QSpinBox* spin) {
        auto* label = new QLabel(text, box);
        label->setBuddy(spin);
        grid->addWidget(label, row, 0);
        grid->addWidget(spin, row, 1);
        grid->addWidget(new QLabel(kTenths, box), row, 2);
    };
    addRow(0, QStringLiteral("&Anzeigen"), m_display);
    addRow(1, QStringLiteral("E&xtra für Relais"), m_relay);
    return box;
}

QWidget* TdlgCPTSetup::createPromptGroup()
{
    auto* box = new QWidget(this);
    m_plausibilityOff = new QCheckBox(QStringLiteral("&Plausibilität ausschalten"), box);
    m_askCost = new QCheckBox(QStringLiteral("&nach KSt/KTr abfragen"), box);
    m_costCentreLength = newSpin(TCptSetupTemplate::kMinLength, TCptSetupTemplate::kMaxLength, box);
    m_costCarrierLength = newSpin(TCptSetupTemplate::kMinLength, TCptSetupTemplate::kMaxLength, box);
    // The two labels are kept as members because updateCostLengths greys them out together with
    // their fields.
    m_costCentreLabel = new QLabel(QStringLiteral("Kostenstellelänge"), box);
    m_costCentreLabel->setBuddy(m_costCentreLength);
    m_costCarrierLabel = new QLabel(QStringLiteral("Kostenträgerlänge"), box);
    m_costCarrierLabel->setBuddy(m_costCarrierLength);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_plausibilityOff, 0, 0, 1, 2);
    grid->addWidget(m_askCost, 1, 0, 1, 2);
    grid->addWidget(m_costCentreLabel, 2, 0);
    grid->addWidget(m_costCentreLength, 2, 1);
    grid->addWidget(m_costCarrierLabel, 3, 0);
    grid->addWidget(m_costCarrierLength, 3, 1);
    connect(m_askCost, &QCheckBox::toggled, this, &TdlgCPTSetup::updateCostLengths);
    return box;
}

QWidget* TdlgCPTSetup::createPresetGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Terminal vorbesetzen"), this);
    m_list = new QTableView(group);
    // The view does not take ownership of the model. Setting it also creates the selection model
    // and the header sections, so the resize modes and the selectionModel() connection below must
    // follow this line.
    m_list->setModel(&m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSectionResizeMode(TCptPresetModel::CommandColumn, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(TCptPresetModel::DayColumn, QHeaderView::ResizeToContents);

    m_insert = new QPushButton(QStringLiteral("&Einfügen"), group);
    m_change = new QPushButton(QStringLiteral("Än&dern"), group);
    m_delete = new QPushButton(QStringLiteral("&Löschen"), group);
    m_up = new QToolButton(group);
    m_up->setArrowType(Qt::UpArrow);
    m_up->setToolTip(QStringLiteral("Nach oben"));
    m_down = new QToolButton(group);
    m_down->setArrowType(Qt::DownArrow);
    m_down->setToolTip(QStringLiteral("Nach unten"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_insert);
    buttons->addWidget(m_change);
    buttons->addWidget(m_delete);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch();
    buttons->addLayout(arrows);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_insert, &QPushButton::clicked, this, &TdlgCPTSetup::InsertPreset);
    connect(m_change, &QPushButton::clicked, this, &TdlgCPTSetup::ChangePreset);
    connect(m_delete, &QPushButton::clicked, this, &TdlgCPTSetup::DeletePreset);
    connect(m_up, &QToolButton::clicked, this, &TdlgCPTSetup::MovePresetUp);
    connect(m_down, &QToolButton::clicked, this, &TdlgCPTSetup::MovePresetDown);
    // A double click does not pass through the change button, so a disabled button does not stop
    // it; ChangePreset has to check the row itself.
    connect(m_list, &QTableView::doubleClicked, this, &TdlgCPTSetup::ChangePreset);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TdlgCPTSetup::updatePresetButtons);
    // Adding or removing rows can change what is allowed without the selection changing, for
    // example when the list becomes full.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &TdlgCPTSetup::updatePresetButtons);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &TdlgCPTSetup::updatePresetButtons);
    // A reset clears the selection without a selectionChanged signal, so the buttons need this
    // signal as well.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TdlgCPTSetup::updatePresetButtons);
    return group;
}

// "&Speichern als Vorlage" sits at the left end of the dialog's button row.
void TdlgCPTSetup::addSaveTemplateButton()
{
    m_saveTemplate = new QPushButton(QStringLiteral("&Speichern als Vorlage"), this);
    // The row is built by the base dialog, so it is found through the OK button it contains, not
    // by a fixed position. Items that are not box layouts give a null row and are passed over;
    // indexOf gives -1 for a row without the button.
    for (int i = 0; i < layout()->count(); ++i) {
        auto* row = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout());
        if (row && row->indexOf(okButton()) >= 0) {
            row->insertWidget(0, m_saveTemplate);
            break;
        }
    }
    connect(m_saveTemplate, &QPushButton::clicked, this, &TdlgCPTSetup::SaveTemplate);
}

// Durations and lengths are within their limits because the spin boxes enforce them. The two cost
// lengths are taken even while their fields are disabled, so switching the prompt off does not
// lose them.
TCptSetupTemplate TdlgCPTSetup::values() const
{
    TCptSetupTemplate s;
    s.presets = m_model.presets();
    s.plausibilityOff = m_plausibilityOff->isChecked();
    s.displayDuration = m_display->value();
    s.relayDuration = m_relay->value();
    s.relayKommen = m_relayKommen->isChecked();
    s.relayGehen = m_relayGehen->isChecked();
    s.relayInPause = m_relayInPause->isChecked();
    s.relayAusPause = m_relayAusPause->isChecked();
    s.relayLohnartBegin = m_relayLohnartBegin->isChecked();
    s.relayLohnartEnde = m_relayLohnartEnde->isChecked();
    s.askCostCentre = m_askCost->isChecked();
    s.costCentreLength = m_costCentreLength->value();
    s.costCarrierLength = m_costCarrierLength->value();
    return s;
}

// Counterpart of values(): a field added to the template needs a line in both. Numbers outside a
// spin box's range are shown cut to the nearest limit, and a later save would store that limit.
void TdlgCPTSetup::showValues(const TCptSetupTemplate& s)
{
    m_model.setPresets(s.presets);
    m_plausibilityOff->setChecked(s.plausibilityOff);
    m_display->setValue(s.displayDuration);
    m_relay->setValue(s.relayDuration);
    m_relayKommen->setChecked(s.relayKommen);
    m_relayGehen->setChecked(s.relayGehen);
    m_relayInPause->setChecked(s.relayInPause);
    m_relayAusPause->setChecked(s.relayAusPause);
    m_relayLohnartBegin->setChecked(s.relayLohnartBegin);
    m_relayLohnartEnde->setChecked(s.relayLohnartEnde);
    m_askCost->setChecked(s.askCostCentre);
    m_costCentreLength->setValue(s.costCentreLength);
    m_costCarrierLength->setValue(s.costCarrierLength);
    // setChecked signals only a change. A new check box is unticked, so a template with the cost
    // prompt off triggers nothing and the length fields would stay enabled without this call.
    updateCostLengths();
    updatePresetButtons();
}

bool TdlgCPTSetup::SaveTemplate()
{
    if (values().Write(m_setup))
        return true;
    messages().error(QStringLiteral("Die Vorlage konnte nicht gespeichert werden: die Einstellungsdatei \"%1\" "
                                    "lässt sich nicht schreiben.")
                         .arg(m_setup.fileName()));
    return false;
}

bool TdlgCPTSetup::SendToTerminal()
{
    // Destroyed only after the return expression has been evaluated, so the cursor covers both
    // collecting the values and the whole sending.
    const WaitCursor hourglass;
    return m_sender.Send(values());
}

// The base accept() is deliberately not called, since it would end exec(). The result of the
// sending makes no difference here: the dialog stays open either way.
void TdlgCPTSetup::accept()
{
    SendToTerminal();
}

// Single selection of whole rows means the list holds one entry at most. The handlers pass the -1
// on to the model's checks.
int TdlgCPTSetup::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TdlgCPTSetup::selectRow(int row)
{
    // A row outside the list clears the selection, so callers may pass -1 for an empty list.
    if (row < 0 || row >= m_model.rowCount()) {
        m_list->clearSelection();
        return;
    }
    m_list->selectRow(row);
    // The current index is set too, so that the arrow keys go on from this row.
    m_list->setCurrentIndex(m_model.index(row, 0));
}

void TdlgCPTSetup::InsertPreset()
{
    if (!m_model.canInsert())
        return;
    // A null preset asks for a new one. On cancel nothing comes back and the list stays as it is;
    // otherwise the row reported by append is selected.
    if (const auto preset = TFormPresetEdit::Execute(nullptr, this))
        selectRow(m_model.append(*preset));
}

void TdlgCPTSetup::ChangePreset()
{
    const int row = selectedRow();
    if (!m_model.canChange(row))
        return;
    // A local copy gives the editor a stable address to read from; the model is changed only once
    // the editor was accepted.
    const TCptPreset current = m_model.preset(row);
    if (const auto preset = TFormPresetEdit::Execute(&current, this))
        m_model.replace(row, *preset);
}

void TdlgCPTSetup::DeletePreset()
{
    const int row = selectedRow();
    if (!m_model.canRemove(row))
        return;
    if (messages().confirm(QStringLiteral("Soll gelöscht werden?"), MsgButton::Yes | MsgButton::No, MsgButton::No)
        != MsgButton::Yes)
        return;
    m_model.remove(row);
    // Keeps a neighbour selected. Deleting row 2 of three leaves two rows, so min(2, 1) selects
    // row 1; deleting row 0 of three selects the new row 0; deleting the only row gives min(0, -1)
    // = -1 and clears the selection.
    selectRow(std::min(row, m_model.rowCount() - 1));
}

void TdlgCPTSetup::MovePresetUp()
{
    const int row = selectedRow();
    // The selection follows the moved preset: from row 2 it goes to row 1. When the model refuses,
    // the selection is not touched.
    if (m_model.moveUp(row))
        selectRow(row - 1);
}

void TdlgCPTSetup::MovePresetDown()
{
    const int row = selectedRow();
    if (m_model.moveDown(row))
        selectRow(row + 1);
}

void TdlgCPTSetup::updateCostLengths()
{
    const bool asked = m_askCost->isChecked();
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(m_costCentreLength), static_cast<QWidget*>(m_costCarrierLength),
                       static_cast<QWidget*>(m_costCentreLabel), static_cast<QWidget*>(m_costCarrierLabel)})
        w->setEnabled(asked);
}

// Asks the model the same questions as the handlers, with -1 when nothing is selected, so a
// button's state and its handler's check agree.
void TdlgCPTSetup::updatePresetButtons()
{
    const int row = selectedRow();
    m_insert->setEnabled(m_model.canInsert());
    m_change->setEnabled(m_model.canChange(row));
    m_delete->setEnabled(m_model.canRemove(row));
    m_up->setEnabled(m_model.canMoveUp(row));
    m_down->setEnabled(m_model.canMoveDown(row));
}
