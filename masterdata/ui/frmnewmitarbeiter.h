#pragma once

#include "masterdata/neuermitarbeiter.h"
#include "widgets/basedialog.h"

class QLineEdit;
class TData;
class TDateTimeField;

// The dialog "Neuer Mitarbeiter anlegen": surname, first name, entry date (today) and
// personnel number. "Übernehmen" runs the checks of TNeuerMitarbeiter and keeps the dialog
// open, with the focus on the field concerned, while one fails.
class TFrmNewMitarbeiter : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFrmNewMitarbeiter(TData& data, QWidget* parent = nullptr);

    // Shows the dialog modally. False when it was cancelled; else true with the checked
    // entries in `employee` (texts trimmed).
    static bool AskNewEmployee(TData& data, TNeuerMitarbeiter& employee, QWidget* parent = nullptr);

    // The entries as the checks last saw them.
    const TNeuerMitarbeiter& entries() const { return m_entries; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* firstNameField() const { return m_firstName; }
    TDateTimeField* entryDateField() const { return m_entryDate; }
    QLineEdit* numberField() const { return m_number; }

protected:
    bool validate() override;

private:
    void takeEntries();
    void focusField(TNeuerMitarbeiter::Field field);

    TNeuerMitarbeiter m_entries;
    QLineEdit* m_name;
    QLineEdit* m_firstName;
    TDateTimeField* m_entryDate;
    QLineEdit* m_number;
};
