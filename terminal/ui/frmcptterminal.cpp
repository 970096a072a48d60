/*
 * Shows the terminal found at a system and node number, links it to a stored terminal number and
 * starts synchronisation with it. Nearly everything follows from RefreshInfo: it reads the
 * terminal into m_info, shows it, looks up the number, enables the controls and keeps a timer
 * running until a read succeeds. The handlers work from m_info and the current control values, so
 * m_info must always belong to the numbers shown; a change of system or node therefore reads again
 * at once. Choices are written to the settings when the form closes.
 */
#include "terminal/ui/frmcptterminal.h"

#include "database/data.h"
#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cptsync.h"
#include "terminal/cptsyncview.h"
#include "terminal/ui/dlgcptsetup.h"
#include "widgets/kindbutton.h"
#include "widgets/viewwork.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Pause between attempts while a terminal does not answer, in milliseconds.
constexpr int kRetryMs = 1000;

// The log window as the view of a synchronisation run.
class ViewWorkSyncView : public ICptSyncView
{
public:
    // Only refers to the window, which must outlive this object.
    explicit ViewWorkSyncView(TViewWork& window) : m_window(window) {}

    void AddLine(const QString& text, TCptLogColour colour) override { m_window.AddLine(text, colourOf(colour)); }
    void SetMaximum(int maximum) override { m_window.SetMaximum(maximum); }
    void SetProgress(int position) override { m_window.SetProgress(position); }
    bool Cancelled() override { return m_window.Cancelled(); }
    void Finished() override { m_window.Finished(); }

private:
    static QColor colourOf(TCptLogColour colour)
    {
        switch (colour) {
        case TCptLogColour::Red: return QColor(0xC0, 0, 0);
        case TCptLogColour::Green: return QColor(0, 0x80, 0);
        case TCptLogColour::Blue: return QColor(0, 0, 0xC0);
        // Black shares the return below with any value that has no case of its own.
        case TCptLogColour::Black: break;
        }
        return Qt::black;
    }

    TViewWork& m_window;
};

// The object name identifies the widget at run time, for example for findChild, so renaming one
// can break a lookup.
QSpinBox* spin(const char* name, int low, int high, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    return box;
}

QLineEdit* readOnlyField(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    return field;
}

QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps Enter in an input field from pressing the button when the form acts as a dialog.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TCPTTerminal::TCPTTerminal(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TCPTTerminal"), parent), m_data(data), m_settings(data.Setup())
{
    setWindowTitle(QStringLiteral("CPT Terminal"));
    setHelpTopic(QStringLiteral("Terminal.htm"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildPortGroup());
    layout->addWidget(buildInfoGroup());
    layout->addWidget(buildSyncGroup());
    m_close = new TKindButton(TButtonKind::btnSchliessen, central);
    m_close->setObjectName(QStringLiteral("btnSchliessen"));
    m_close->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    layout->addStretch(1);
    layout->addLayout(bottom);
    setCentralWidget(central);

    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { RefreshInfo(true); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    init_bbs();
    // The stored values go in before the connections are made, so that loading them starts no
    // reads. The single RefreshInfo at the end then does the first read and sets the enabling.
    showSettings();
    // QSpinBox also signals while digits are being typed: entering 12 can read at 1 first and then
    // at 12.
    connect(m_system, &QSpinBox::valueChanged, this, [this] { RefreshInfo(true); });
    connect(m_node, &QSpinBox::valueChanged, this, [this] { RefreshInfo(true); });
    // Another number needs no new read, only a fresh look at what is allowed.
    connect(m_terminalNumber, &QSpinBox::valueChanged, this, &TCPTTerminal::updateEnabling);
    connect(m_deleteNames, &QCheckBox::toggled, this, &TCPTTerminal::updateEnabling);
    connect(m_save, &QPushButton::clicked, this, &TCPTTerminal::SaveSlot);
    connect(m_start, &QPushButton::clicked, this, &TCPTTerminal::StartSync);
    connect(m_settingsButton, &QPushButton::clicked, this, &TCPTTerminal::OpenSettings);
    RefreshInfo(true);
}

void TCPTTerminal::Execute(TData& data, QWidget* parent)
{
    (new TCPTTerminal(data, parent))->ShowModal();
}

QWidget* TCPTTerminal::buildPortGroup()
{
    auto* group = new QGroupBox(QStringLiteral("CPT Port Einstellungen"), this);
    m_system = spin("spnSystemNr", TCptSettings::kMinSystem, TCptSettings::kMaxSystem, group);
    m_node = spin("spnKnotenNr", TCptSettings::kMinNode, TCptSettings::kMaxNode, group);
    m_settingsButton = button(QStringLiteral("Terminaleinstellungen"), "btnTerminaleinstellungen", group);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Systemnummer"), group));
    layout->addWidget(m_system);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("Knotennummer"), group));
    layout->addWidget(m_node);
    layout->addStretch(1);
    layout->addWidget(m_settingsButton);
    return group;
}

QWidget* TCPTTerminal::buildInfoGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Terminalinformation"), this);
    m_configName = readOnlyField("edtKonfName", group);
    m_configuration = readOnlyField("edtKonfiguration", group);
    m_hardware = readOnlyField("edtHardware", group);
    m_version = readOnlyField("edtVersion", group);
    m_freeSpace = readOnlyField("edtFreierPlatz", group);
    // Starts at 0, which stands for no number assigned: updateEnabling and SaveSlot both treat it
    // that way.
    m_terminalNumber = spin("spnTerminalNr", 0, TCptSettings::kSlotCount, group);
    m_save = button(QStringLiteral("Speichern"), "btnSpeichern", group);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Name der Konfiguration"), m_configName);
    fields->addRow(QStringLiteral("Konfiguration"), m_configuration);
    fields->addRow(QStringLiteral("Hardware"), m_hardware);
    fields->addRow(QStringLiteral("Version"), m_version);
    fields->addRow(QStringLiteral("Freier Platz"), m_freeSpace);
    auto* number = new QHBoxLayout;
    number->addWidget(m_terminalNumber);
    number->addWidget(m_save);
    number->addStretch(1);
    fields->addRow(QStringLiteral("TerminalNr"), number);
    group->setLayout(fields);
    return group;
}

QWidget* TCPTTerminal::buildSyncGroup()
{
    // Kept as a member so that updateEnabling can switch off everything inside with one call.
    m_syncGroup = new QGroupBox(QStringLiteral("Daten synchronisieren"), this);
    m_syncGroup->setObjectName(QStringLiteral("grpSynchronisieren"));
    auto* badges = new QGroupBox(QStringLiteral("Ausweise"), m_syncGroup);
    m_employeeBadges = checkBox(QStringLiteral("Mitarbeiter"), "chkAusweisMitarbeiter", badges);
    m_wageTypeBadges = checkBox(QStringLiteral("Lohnarten"), "chkAusweisLohnarten", badges);
    m_badgeImport = checkBox(QStringLiteral("Import von CPT"), "chkAusweisImport", badges);
    auto* badgeLayout = new QVBoxLayout(badges);
    for (QCheckBox* box : {m_employeeBadges, m_wageTypeBadges, m_badgeImport})
        badgeLayout->addWidget(box);

    auto* names = new QGroupBox(QStringLiteral("Namen"), m_syncGroup);
    m_deleteNames = checkBox(QStringLiteral("löschen"), "chkNamenLoeschen", names);
    m_employeeNames = checkBox(QStringLiteral("Mitarbeiter"), "chkNamenMitarbeiter", names);
    m_wageTypeNames = checkBox(QStringLiteral("Lohnarten"), "chkNamenLohnarten", names);
    auto* nameLayout = new QVBoxLayout(names);
    for (QCheckBox* box : {m_deleteNames, m_employeeNames, m_wageTypeNames})
        nameLayout->addWidget(box);

    m_clock = checkBox(QStringLiteral("Uhr synchronisieren"), "chkUhr", m_syncGroup);
    m_bookings = checkBox(QStringLiteral("Buchungen"), "chkBuchungen", m_syncGroup);
    m_start = new TKindButton(TButtonKind::btnStarten, m_syncGroup);
    m_start->setObjectName(QStringLiteral("btnStarten"));
    m_start->setAutoDefault(false);

    auto* layout = new QGridLayout(m_syncGroup);
    // Both groups span the three rows that clock, bookings and start button take up in the third
    // column.
    layout->addWidget(badges, 0, 0, 3, 1);
    layout->addWidget(names, 0, 1, 3, 1);
    layout->addWidget(m_clock, 0, 2);
    layout->addWidget(m_bookings, 1, 2);
    layout->addWidget(m_start, 2, 2, Qt::AlignBottom);
    return m_syncGroup;
}

void TCPTTerminal::showSettings()
{
    // Without the blockers, a connected form would read the terminal between the two setValue
    // calls, at the new system but still the old node.
    const QSignalBlocker blockSystem(m_system), blockNode(m_node);
    m_system->setValue(m_settings.System());
    m_node->setValue(m_settings.Node());
    const TCptSteps s = m_settings.Steps();
    m_badgeImport->setChecked(s.badgeImport);
    m_employeeBadges->setChecked(s.employeeBadges);
    m_wageTypeBadges->setChecked(s.wageTypeBadges);
    m_deleteNames->setChecked(s.deleteNames);
    m_employeeNames->setChecked(s.employeeNames);
    m_wageTypeNames->setChecked(s.wageTypeNames);
    m_clock->setChecked(s.clock);
    m_bookings->setChecked(s.bookings);
}

// Reports the ticks whether or not a box is enabled. With deleting ticked, the two name boxes are
// greyed out but keep their ticks, so deleteNames and employeeNames can both be true here.
TCptSteps TCPTTerminal::steps() const
{
    TCptSteps s;
    s.badgeImport = m_badgeImport->isChecked();
    s.employeeBadges = m_employeeBadges->isChecked();
    s.wageTypeBadges = m_wageTypeBadges->isChecked();
    s.deleteNames = m_deleteNames->isChecked();
    s.employeeNames = m_employeeNames->isChecked();
    s.wageTypeNames = m_wageTypeNames->isChecked();
    s.clock = m_clock->isChecked();
    s.bookings = m_bookings->isChecked();
    return s;
}

// With detect the number field is set to the slot stored for this terminal; without it the user's
// number stays. The timer comes back here with detect set until a read succeeds.
void TCPTTerminal::RefreshInfo(bool detect)
{
    m_info = TCptTerminalInfo::Read(m_system->value(), m_node->value());
    showInfo();
    if (detect) {
        // Setting the number would otherwise run updateEnabling through its signal, and it runs
        // below anyway.
        const QSignalBlocker block(m_terminalNumber);
        m_terminalNumber->setValue(m_settings.FindSlot(m_info.Slot()));
    }
    // Depends on both m_info and the number, so it has to follow both updates.
    updateEnabling();
    if (m_info.Ok())
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

void TCPTTerminal::showInfo()
{
    m_configName->setText(m_info.ConfigName());
    m_configuration->setText(m_info.Configuration());
    m_hardware->setText(m_info.Hardware());
    m_version->setText(m_info.Version());
    m_freeSpace->setText(m_info.FreeSpace());
}

// Three stages: without an answer, the number, saving, settings and synchronisation are all off.
// With an answer but number 0, only the number field opens. Choosing 3, say, then opens the rest.
void TCPTTerminal::updateEnabling()
{
    const bool assigned = m_info.Ok() && m_terminalNumber->value() != 0;
    m_syncGroup->setEnabled(assigned);
    m_save->setEnabled(assigned);
    m_settingsButton->setEnabled(assigned);
    m_terminalNumber->setEnabled(m_info.Ok());
    // Inside a disabled group this takes visible effect only once the group is enabled again.
    m_employeeNames->setEnabled(!m_deleteNames->isChecked());
    m_wageTypeNames->setEnabled(!m_deleteNames->isChecked());
}

void TCPTTerminal::SaveSlot()
{
    const int slot = m_terminalNumber->value();
    // Same condition as the save button's enabling, repeated so that a direct call cannot store
    // number 0 or an unread terminal.
    if (slot == 0 || !m_info.Ok())
        return;
    // Only an occupied number needs a question, and any answer but Yes leaves its data alone.
    if (m_settings.SlotExists(slot)
        && messages().confirm(QStringLiteral("Ein Terminal mit diesem Nummer existiert schon.\r"
                                             "Wollen Sie vorhandene Terminaldaten ersetzen?"),
                              MsgButton::Yes | MsgButton::No, MsgButton::No)
               != MsgButton::Yes)
        return;
    // Stores the same Slot() value that RefreshInfo passes to FindSlot when it looks for the
    // number.
    m_settings.SaveSlot(slot, m_info.Slot());
}

// Log, view and sync live on the stack and each refers to the one before, so their order matters:
// they are destroyed in reverse. The start button works only after a successful read, when the
// retry timer is stopped.
void TCPTTerminal::StartSync()
{
    TViewWork log(this);
    log.setWindowTitle(TCptSync::Caption());
    ViewWorkSyncView view(log);
    TCptSync sync(m_data, view, {m_system->value(), m_node->value(), m_terminalNumber->value(), m_info.ConfigName()},
                  steps());
    // Captures sync by reference and must therefore not be run after Show returns. It is set
    // beforehand because Show starts the work.
    log.OnRun = [this, &sync] {
        if (sync.Run() == TCptSyncOutcome::Completed)
            RefreshInfo(false);
    };
    log.Show();
}

void TCPTTerminal::OpenSettings()
{
    // Takes the numbers as shown now; the button is enabled only for a terminal that answered and
    // has a number.
    TdlgCPTSetup::Execute(m_data.Setup(), m_system->value(), m_node->value(), m_terminalNumber->value(), this);
}

void TCPTTerminal::closeEvent(QCloseEvent* event)
{
    // Stopped first, so that no further attempt reads the terminal for a form that is closing.
    m_retry.stop();
    // The one place where system, node and steps are stored; SaveSlot stores only the terminal's
    // number.
    m_settings.Write(m_system->value(), m_node->value(), steps());
    TBaseForm::closeEvent(event);
}
