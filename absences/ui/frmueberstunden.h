#pragma once

#include "absences/ueberstunden.h"
#include "widgets/baseform.h"

class QAction;
class QLabel;
class QTableView;
class TData;
class TDateTimeField;
class TFrameMitarbeiter;
class TUserData;

// "Überstunden": the employee picker, the employee's approved overtime periods in a
// read-only list, and the fields of the selected period ("Zeitraum von", "Zeitraum bis",
// "genehmigt am"). The tool bar adds and deletes periods, saves and closes. New periods are
// approved by the logged-in user; changes to stored periods are stamped with his name.
class TFRmUeberstunden : public TBaseForm
{
    Q_OBJECT
public:
    TFRmUeberstunden(TData& data, TUserData& currentUser, QWidget* parent = nullptr);
    ~TFRmUeberstunden() override;

    // Opens the window modally and frees it when it closes.
    static void Execute(TData& data, TUserData& currentUser, QWidget* parent);

    // The tool bar's actions.
    void NewEntry();
    void DeleteEntry();
    bool SaveEntries();

    TUeberstunden& approvals() { return m_approvals; }
    TFrameMitarbeiter* picker() const { return m_picker; }
    QTableView* grid() const { return m_grid; }
    TDateTimeField* beginField() const { return m_begin; }
    TDateTimeField* endField() const { return m_end; }
    TDateTimeField* approvedField() const { return m_approved; }
    QLabel* approverLabel() const { return m_approver; }
    // "actFilterLoeschen", "actNew", "actDelete", "actSave", "actClose".
    QAction* action(const QString& name) const;
    int currentRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createToolBar();
    QWidget* buildFields();
    void employeeSelected();
    void showCurrentRow();
    void selectRow(int row);
    void dateTyped(const QString& field, const QDate& date);

    TData& m_data;
    TUserData& m_user;
    TUeberstunden m_approvals;
    TFrameMitarbeiter* m_picker;
    QTableView* m_grid;
    TDateTimeField* m_begin = nullptr;
    TDateTimeField* m_end = nullptr;
    TDateTimeField* m_approved = nullptr;
    QLabel* m_approver = nullptr;
    bool m_mayChange = false;
    bool m_following = false;
    bool m_closed = false;
};
