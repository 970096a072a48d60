/*
 * Asks for the name, first name, entry date and personnel number of a new employee and returns
 * them to the caller without storing anything itself. validate() copies the fields into m_entries,
 * has them checked and puts the cursor on a refused field. AskNewEmployee() reads m_entries once
 * the dialog has been accepted.
 */
#include "masterdata/ui/frmnewmitarbeiter.h"

#include "database/data.h"
#include "widgets/columnlimit.h"
#include "widgets/periodpickers.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// The most digits of an INTEGER personnel number.
constexpr int kNumberLength = 10;

} // namespace

TFrmNewMitarbeiter::TFrmNewMitarbeiter(TData& data, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFrmNewMitarbeiter"), parent), m_entries(data), m_name(new QLineEdit(this)),
      m_firstName(new QLineEdit(this)), m_entryDate(NewDatePicker(this)), m_number(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Neuer Mitarbeiter anlegen"));
    setHelpTopic(QStringLiteral("MA_Aendern.htm"));
    m_name->setObjectName(QStringLiteral("edName"));
    m_firstName->setObjectName(QStringLiteral("edVorname"));
    m_entryDate->setObjectName(QStringLiteral("dtEintritt"));
    m_number->setObjectName(QStringLiteral("edPersonalNr"));
    LimitToColumn(m_name, data, QStringLiteral("MITARBEITER"), QStringLiteral("MA_NAME"));
    LimitToColumn(m_firstName, data, QStringLiteral("MITARBEITER"), QStringLiteral("MA_VNAME"));
    // The length comes from a constant here; ten characters are enough for 2147483647, the largest
    // 32-bit integer.
    LimitToColumn(m_number, kNumberLength);
    m_entryDate->setDate(QDate::currentDate());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name"), m_name);
    form->addRow(QStringLiteral("&Vorname"), m_firstName);
    form->addRow(QStringLiteral("&Eintrittsdatum"), m_entryDate);
    form->addRow(QStringLiteral("&Personalnr."), m_number);
    contentLayout()->addLayout(form);
    // The height is taken after the form is in place, so that the size hint includes its rows.
    resize(380, sizeHint().height());
}

// The caller's employee is changed only when the dialog is accepted. The texts are trimmed here,
// so " Muster " comes back as "Muster", while the fields keep what was typed.
bool TFrmNewMitarbeiter::AskNewEmployee(TData& data, TNeuerMitarbeiter& employee, QWidget* parent)
{
    TFrmNewMitarbeiter dialog(data, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    employee.name = dialog.m_entries.name.trimmed();
    employee.firstName = dialog.m_entries.firstName.trimmed();
    employee.entryDate = dialog.m_entries.entryDate;
    employee.number = dialog.m_entries.number.trimmed();
    return true;
}

bool TFrmNewMitarbeiter::validate()
{
    // The typed date has to be committed before takeEntries() reads it with date(); if the field
    // refuses it, no entry is taken over.
    if (!m_entryDate->commit())
        return false;
    takeEntries();
    const TNeuerMitarbeiter::Field refused = m_entries.Check();
    focusField(refused);
    return refused == TNeuerMitarbeiter::Field::None;
}

void TFrmNewMitarbeiter::takeEntries()
{
    m_entries.name = m_name->text();
    m_entries.firstName = m_firstName->text();
    m_entries.entryDate = m_entryDate->date();
    m_entries.number = m_number->text();
}

// Field::None returns before target is used. Any other field needs a case of its own, because
// target starts as null and is dereferenced after the switch.
void TFrmNewMitarbeiter::focusField(TNeuerMitarbeiter::Field field)
{
    QLineEdit* target = nullptr;
    switch (field) {
    case TNeuerMitarbeiter::Field::Name: target = m_name; break;
    case TNeuerMitarbeiter::Field::FirstName: target = m_firstName; break;
    case TNeuerMitarbeiter::Field::EntryDate: target = m_entryDate; break;
    case TNeuerMitarbeiter::Field::Number: target = m_number; break;
    case TNeuerMitarbeiter::Field::None: return;
    }
    target->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets the next key typed replace the refused entry.
    target->selectAll();
}
