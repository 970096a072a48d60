#pragma once

#include "terminal/cptsettings.h"
#include "terminal/cptterminalinfo.h"
#include "widgets/baseform.h"

#include <QTimer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TData;

// The window "CPT Terminal": shows what the terminal at the chosen system and node reports
// about itself, finds which of the four terminal slots it is (or lets the clerk save it as
// one), and synchronises it with the database in the log window. While the terminal does
// not answer (or reports a faulty configuration) it is asked again once a second and
// nothing can be synchronised. Closing it writes system, node and the step switches back to
// the settings; the terminal number is found again on the next opening.
class TCPTTerminal : public TBaseForm
{
    Q_OBJECT
public:
    explicit TCPTTerminal(TData& data, QWidget* parent = nullptr);

    // Shows the window modally; it is freed when it closes.
    static void Execute(TData& data, QWidget* parent);

    // Asks the terminal for its information and shows it; with detection the terminal
    // number becomes the slot that matches (0 when none does).
    void RefreshInfo(bool detect);
    // "Speichern": stores the shown texts as the terminal number's slot, asking first when
    // that slot is taken.
    void SaveSlot();
    // "&Starten": runs the synchronisation in the log window.
    void StartSync();
    // "Terminaleinstellungen"
    void OpenSettings();

    const TCptTerminalInfo& info() const { return m_info; }
    TCptSteps steps() const;

    QSpinBox* systemSpin() const { return m_system; }
    QSpinBox* nodeSpin() const { return m_node; }
    QPushButton* settingsButton() const { return m_settingsButton; }
    QLineEdit* configNameField() const { return m_configName; }
    QLineEdit* configurationField() const { return m_configuration; }
    QLineEdit* hardwareField() const { return m_hardware; }
    QLineEdit* versionField() const { return m_version; }
    QLineEdit* freeSpaceField() const { return m_freeSpace; }
    QSpinBox* terminalNumberSpin() const { return m_terminalNumber; }
    QPushButton* saveButton() const { return m_save; }
    QGroupBox* syncGroup() const { return m_syncGroup; }
    QCheckBox* employeeBadgesBox() const { return m_employeeBadges; }
    QCheckBox* wageTypeBadgesBox() const { return m_wageTypeBadges; }
    QCheckBox* badgeImportBox() const { return m_badgeImport; }
    QCheckBox* deleteNamesBox() const { return m_deleteNames; }
    QCheckBox* employeeNamesBox() const { return m_employeeNames; }
    QCheckBox* wageTypeNamesBox() const { return m_wageTypeNames; }
    QCheckBox* clockBox() const { return m_clock; }
    QCheckBox* bookingsBox() const { return m_bookings; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* closeButton() const { return m_close; }
    const QTimer& retryTimer() const { return m_retry; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildPortGroup();
    QWidget* buildInfoGroup();
    QWidget* buildSyncGroup();
    void showSettings();
    void showInfo();
    void updateEnabling();

    TData& m_data;
    TCptSettings m_settings;
    TCptTerminalInfo m_info;
    QTimer m_retry;

    QSpinBox* m_system = nullptr;
    QSpinBox* m_node = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QLineEdit* m_configName = nullptr;
    QLineEdit* m_configuration = nullptr;
    QLineEdit* m_hardware = nullptr;
    QLineEdit* m_version = nullptr;
    QLineEdit* m_freeSpace = nullptr;
    QSpinBox* m_terminalNumber = nullptr;
    QPushButton* m_save = nullptr;
    QGroupBox* m_syncGroup = nullptr;
    QCheckBox* m_employeeBadges = nullptr;
    QCheckBox* m_wageTypeBadges = nullptr;
    QCheckBox* m_badgeImport = nullptr;
    QCheckBox* m_deleteNames = nullptr;
    QCheckBox* m_employeeNames = nullptr;
    QCheckBox* m_wageTypeNames = nullptr;
    QCheckBox* m_clock = nullptr;
    QCheckBox* m_bookings = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_close = nullptr;
};
