#pragma once

#include "masterdata/zeitmodelldaten.h"
#include "widgets/baseform.h"

class QAction;
class QListWidget;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableView;
class TData;
class TDayTimeline;
class TRowFields;
class TShiftDaysProxy;

// The time-model editor: the week model's values on the page "Wochenmodell", the day models
// of each shift on "Tagesmodell" (a tab per shift, the list of its weekdays and the fields of
// the selected one), and on "Mitarbeiter" who is evaluated by the model. A drawing of the
// day's windows follows what is typed. Everything is kept until it is saved ("Änderungen
// abspeichern", or on closing); undo goes back to the last save.
class TFrmZeitmodell : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmZeitmodell(TData& data, QWidget* parent = nullptr);
    ~TFrmZeitmodell() override;

    // Reads the model into the window; false when it cannot be read.
    bool LoadModel(int modelId);
    // Opens the editor for a model modally and frees it; returns the model's key.
    static int EditModel(TData& data, int modelId, QWidget* parent = nullptr);

    // The tool bar's actions, as the buttons run them.
    bool Save();
    void Undo();
    void NewShift();
    // Asks for the shift number (the proposal is the highest plus 1); 0 when cancelled.
    // Replaced by tests.
    std::function<int(int proposal)> askShiftNumber;
    void DeleteShift();
    void CopyPreviousDay();
    void MoveToModel();
    void MoveOffModel();

    TZeitmodellDaten& model() { return m_model; }
    QAction* action(const QString& name) const;
    QTabWidget* pages() const { return m_pages; }
    QTabBar* shiftTabs() const { return m_shiftTabs; }
    QTableView* dayList() const { return m_dayList; }
    // The field of a week-model or day-model column ("WMOD_TGSOLL", "TM_SOLLZEIT").
    QWidget* field(const QString& column) const;
    QListWidget* offList() const { return m_offList; }
    QListWidget* onList() const { return m_onList; }
    TDayTimeline* preview() const { return m_preview; }
    int selectedShift() const;
    // The day row of days() the fields show; -1 when none.
    int currentDayRow() const;
    void selectShift(int shift);
    void selectWeekday(int weekday);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createToolBar();
    QWidget* buildWeekPage();
    QWidget* buildDayPage();
    QWidget* buildEmployeePage();
    QAction* addTool(const QString& name, const QString& text, int icon);

    void showModel();
    void rebuildShiftTabs(int select);
    void showShift(int shift);
    void showDayRow();
    void showEmployees();
    void updateDayPageVisibility();
    void updatePreview();
    void updateCaption();
    void updateMoveButtons();
    bool takeTypedValues();
    QList<int> selectedIds(QListWidget* list) const;

    TData& m_data;
    TZeitmodellDaten m_model;
    TRowFields* m_weekFields;
    TRowFields* m_dayFields;
    TShiftDaysProxy* m_shiftDays;
    QTabWidget* m_pages = nullptr;
    QWidget* m_dayPage = nullptr;
    QTabBar* m_shiftTabs = nullptr;
    QTableView* m_dayList = nullptr;
    TDayTimeline* m_preview = nullptr;
    QListWidget* m_offList = nullptr;
    QListWidget* m_onList = nullptr;
    QPushButton* m_toModel = nullptr;
    QPushButton* m_offModel = nullptr;
    bool m_closing = false;
};
