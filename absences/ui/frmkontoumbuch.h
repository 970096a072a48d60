#pragma once

#include "absences/kontoumbuchung.h"
#include "widgets/baseform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class TDateTimeField;
class TFrameMitarbeiter;
class TUserData;

// "Umbuchungen Zeitkonto": the employee picker, the booking day, the two time accounts with
// their balances on that day, the hours and the button "Umbuchen", which books the hours
// from the one account to the other. "Umbuchen" writes postings and so needs the insert
// right of the transfers' rights area.
class TFrmKontoUmbuch : public TBaseForm
{
    Q_OBJECT
public:
    TFrmKontoUmbuch(TData& data, TUserData& currentUser, QWidget* parent = nullptr);
    ~TFrmKontoUmbuch() override;

    // Opens the window modally and frees it when it closes.
    static void Execute(TData& data, TUserData& currentUser, QWidget* parent);

    // "Umbuchen". True when the transfer was written.
    bool Transfer();

    TFrameMitarbeiter* picker() const { return m_picker; }
    QLabel* infoLine() const { return m_info; }
    TDateTimeField* dayField() const { return m_day; }
    QComboBox* fromBox() const { return m_from; }
    QComboBox* toBox() const { return m_to; }
    QLineEdit* hoursField() const { return m_hours; }
    QLabel* fromBalance() const { return m_fromBalance; }
    QLabel* toBalance() const { return m_toBalance; }
    QPushButton* transferButton() const { return m_transfer; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createToolBar();
    QWidget* buildFields();
    void employeeSelected(int employeeId);
    void showBalances();

    TData& m_data;
    TKontoUmbuchung m_transfers;
    TFrameMitarbeiter* m_picker;
    QLabel* m_info = nullptr;
    TDateTimeField* m_day = nullptr;
    QComboBox* m_from = nullptr;
    QComboBox* m_to = nullptr;
    QLineEdit* m_hours = nullptr;
    QLabel* m_fromBalance = nullptr;
    QLabel* m_toBalance = nullptr;
    QPushButton* m_transfer = nullptr;
};
