#pragma once

#include "terminal/cptpresetmodel.h"
#include "terminal/cptsetuptemplate.h"
#include "terminal/cptsetupsender.h"
#include "widgets/basedialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class TSetup;

// "CPT Terminal Einstellungen": how a terminal behaves when an employee books (relay,
// display and relay duration, plausibility check, cost centre and carrier prompts) and up to
// ten timed presets. The values come from the template in the settings when the dialog is
// made. "&Speichern als Vorlage" writes them back as the template, "&Übernehmen" sends them to
// the terminal at (system, node) and keeps the dialog open, "&Schließen" closes it. The
// terminal number is carried for the caller; one template serves every terminal.
class TdlgCPTSetup : public TBaseDialog
{
    Q_OBJECT
public:
    TdlgCPTSetup(TSetup& setup, int system, int node, int terminalNumber, QWidget* parent = nullptr);
    ~TdlgCPTSetup() override;

    // Shows the dialog modally and returns when it is closed.
    static void Execute(TSetup& setup, int system, int node, int terminalNumber, QWidget* parent = nullptr);

    int system() const { return m_system; }
    int node() const { return m_node; }
    int terminalNumber() const { return m_terminalNumber; }

    // The values as the controls show them, and showing values.
    TCptSetupTemplate values() const;
    void showValues(const TCptSetupTemplate& values);

    // "&Speichern als Vorlage": false (after a message) when the settings file could not be
    // written.
    bool SaveTemplate();
    // "&Übernehmen", with the hourglass until the end: true when every record was sent.
    bool SendToTerminal();
    // The list's buttons. Each does nothing while its button is disabled.
    void InsertPreset();
    void ChangePreset();
    void DeletePreset();
    void MovePresetUp();
    void MovePresetDown();
    // The selected row of the preset list, -1 when none.
    int selectedRow() const;
    void selectRow(int row);

    // The sending, for the pause and the wait limit.
    TCptSetupSender& sender() { return m_sender; }

    QCheckBox* relayKommenBox() const { return m_relayKommen; }
    QCheckBox* relayGehenBox() const { return m_relayGehen; }
    QCheckBox* relayInPauseBox() const { return m_relayInPause; }
    QCheckBox* relayAusPauseBox() const { return m_relayAusPause; }
    QCheckBox* relayLohnartBeginBox() const { return m_relayLohnartBegin; }
    QCheckBox* relayLohnartEndeBox() const { return m_relayLohnartEnde; }
    QSpinBox* displaySpin() const { return m_display; }
    QSpinBox* relaySpin() const { return m_relay; }
    QCheckBox* plausibilityOffBox() const { return m_plausibilityOff; }
    QCheckBox* askCostBox() const { return m_askCost; }
    QSpinBox* costCentreLengthSpin() const { return m_costCentreLength; }
    QSpinBox* costCarrierLengthSpin() const { return m_costCarrierLength; }
    QLabel* costCentreLengthLabel() const { return m_costCentreLabel; }
    QLabel* costCarrierLengthLabel() const { return m_costCarrierLabel; }
    QTableView* presetList() const { return m_list; }
    const TCptPresetModel& presetModel() const { return m_model; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* deleteButton() const { return m_delete; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    QPushButton* saveTemplateButton() const { return m_saveTemplate; }
    QPushButton* sendButton() const { return okButton(); }
    QPushButton* closeButton() const { return cancelButton(); }

public slots:
    // "&Übernehmen" sends and leaves the dialog open.
    void accept() override;

private:
    QWidget* createRelayGroup();
    QWidget* createDurationGroup();
    QWidget* createPromptGroup();
    QWidget* createPresetGroup();
    void addSaveTemplateButton();
    void updateCostLengths();
    void updatePresetButtons();

    TSetup& m_setup;
    int m_system;
    int m_node;
    int m_terminalNumber;
    TCptSetupSender m_sender;
    TCptPresetModel m_model;

    QCheckBox* m_relayKommen = nullptr;
    QCheckBox* m_relayGehen = nullptr;
    QCheckBox* m_relayInPause = nullptr;
    QCheckBox* m_relayAusPause = nullptr;
    QCheckBox* m_relayLohnartBegin = nullptr;
    QCheckBox* m_relayLohnartEnde = nullptr;
    QSpinBox* m_display = nullptr;
    QSpinBox* m_relay = nullptr;
    QCheckBox* m_plausibilityOff = nullptr;
    QCheckBox* m_askCost = nullptr;
    QSpinBox* m_costCentreLength = nullptr;
    QSpinBox* m_costCarrierLength = nullptr;
    QLabel* m_costCentreLabel = nullptr;
    QLabel* m_costCarrierLabel = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPushButton* m_saveTemplate = nullptr;
};
