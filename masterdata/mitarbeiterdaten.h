#pragma once

#include "database/editablerowmodel.h"

#include <QDate>
#include <QObject>

class TData;

// The record of one employee as the employee window edits it: the employee row, his
// addresses, badges and vacation rows, each an editable row model over its table. Edits stay
// in the models until they are posted: a grid row when the clerk leaves it, everything on
// Save. Each post is its own committed transaction (see TEditableRowModel).
class TMitarbeiterDaten : public QObject
{
    Q_OBJECT
public:
    // The field a refused save puts the focus on.
    enum class Field { None, Name, FirstName, EntryDate, Number };

    explicit TMitarbeiterDaten(TData& data, QObject* parent = nullptr);

    // Reads the record of an employee, after creating his vacation row of today's year
    // (all numbers 0) when there is none. Pending edits are dropped. False after a reported
    // error, or when the employee no longer exists (the clerk is told so).
    bool Load(int employeeId, const QDate& today = QDate::currentDate());
    int employeeId() const { return m_employeeId; }

    TEditableRowModel& employee() { return m_employee; }
    TEditableRowModel& addresses() { return m_addresses; }
    TEditableRowModel& badges() { return m_badges; }
    TEditableRowModel& vacation() { return m_vacation; }

    // A field of the employee row, as typed while it is in edit state.
    QVariant value(const QString& field) const;
    // Types a value into the employee row; false when there is no row or the field is unknown.
    bool setValue(const QString& field, const QVariant& value);
    // Chooses the employee's cost centre (KST_NR, a KST_ID; empty or 0 for none). The free
    // text an older version kept in KOSTENSTELLE, which the evaluation falls back on while
    // no cost centre is chosen, goes with the choice, so that only the chosen one counts.
    bool setCostCentre(const QVariant& costCentreId);
    // "Name, Vorname" of the employee row as typed.
    QString displayName() const;

    // Whether any of the four models holds an edit not yet posted.
    bool IsEditing() const;

    // The checks before a save, in their order, told to the clerk: a missing name, entry
    // date or personnel number is refused, a personnel number another active employee holds
    // too. A first name emptied now is a question, as when the employee was created; "Ja"
    // saves him without one, and a record already stored without a first name saves
    // without asking again. Returns the field that gets the focus, Field::None to go on.
    Field CheckBeforeSave();
    // Runs the checks and posts every edit: the employee row (an empty standard wage type or
    // start group stored as NULL), the address, badge and vacation rows. False when a check
    // refused (its field in *focus) or a post was refused or failed: what was not posted
    // stays pending.
    bool Save(Field* focus = nullptr);
    // Drops every pending edit and reads the record again.
    void Discard();
    // Marks the employee as left today in the employee row; stored by the next Save.
    void SetLeft(const QDate& today = QDate::currentDate());
    // A new address row, pending, named like the employee as typed; its row, or -1 when the
    // pending address could not be posted first.
    int AddAddress();
    // A new badge row, pending: empty number, valid from today without end, at all four
    // terminal groups. Its row, or -1 when the pending badge could not be posted first.
    int AddBadge(const QDate& today = QDate::currentDate());

private:
    void setUpAddresses();
    void setUpBadges();
    void setUpVacation();
    bool ensureVacationRow(int year);
    bool openDetails();
    QString badgeRefusal(const TRecord& row) const;
    QString activeHolderOfNumber(const QVariant& number, bool& readOk) const;
    void storeEmptyKeysAsNull();
    void noteStoredValues();

    TData& m_data;
    int m_employeeId = 0;
    TEditableRowModel m_employee;
    TEditableRowModel m_addresses;
    TEditableRowModel m_badges;
    TEditableRowModel m_vacation;
    // The first name and personnel number as stored: a first name emptied now is asked
    // about, one stored empty is not; a number the record already has is not checked again.
    QString m_storedFirstName;
    int m_storedNumber = 0;
};
