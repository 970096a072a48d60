#pragma once

#include "absences/abwesenheiten.h"
#include "widgets/baseform.h"

#include <QTimer>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TData;
class TFrameMitarbeiter;
class TUserData;
class TYearPlanner;

// "Verwaltung von Abwesenheiten": the employee picker, the year planner with the employee's
// absences coloured by kind, the reason and duration of a new absence, and the buttons that
// book it onto the selected days or remove the absences there. The planner is refreshed a
// second after the cursor in the employee list last moved, so that scrolling stays fast.
class TFRmAbwesenheiten : public TBaseForm
{
    Q_OBJECT
public:
    TFRmAbwesenheiten(TData& data, TUserData& currentUser, QWidget* parent = nullptr);
    ~TFRmAbwesenheiten() override;

    // Opens the window modally and frees it when it closes.
    static void Execute(TData& data, TUserData& currentUser, QWidget* parent);

    // The buttons' actions.
    void BookAbsence();
    void DeleteAbsence();
    // Reads the employee's absences of the shown year into the planner at once.
    void Refresh();

    TFrameMitarbeiter* picker() const { return m_picker; }
    TYearPlanner* planner() const { return m_planner; }
    QComboBox* reasonBox() const { return m_reason; }
    QLineEdit* durationField() const { return m_duration; }
    QSpinBox* yearField() const { return m_year; }
    QPushButton* bookButton() const { return m_book; }
    QPushButton* deleteButton() const { return m_delete; }
    const QTimer& refreshTimer() const { return m_refreshTimer; }
    const QList<TDataColor>& kinds() const { return m_kinds; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildFields();
    void fillKinds();
    void employeeSelected();
    void yearChanged(int year);

    TData& m_data;
    TUserData& m_user;
    TAbwesenheiten m_absences;
    QList<TDataColor> m_kinds;
    TFrameMitarbeiter* m_picker;
    TYearPlanner* m_planner;
    QSpinBox* m_year = nullptr;
    QComboBox* m_reason = nullptr;
    QLineEdit* m_duration = nullptr;
    QPushButton* m_book = nullptr;
    QPushButton* m_delete = nullptr;
    QTimer m_refreshTimer;
    // The week model of the employee selected last; unset before the first one.
    std::optional<QString> m_lastWeekModel;
};
