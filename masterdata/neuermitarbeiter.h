#pragma once

#include <QDate>
#include <QString>

class TData;

// A new employee as the clerk typed him in the dialog "Neuer Mitarbeiter anlegen": the
// dialog's checks, told to the clerk in their order, and the creation of the employee with
// his first address, vacation row and badge, all or nothing.
class TNeuerMitarbeiter
{
public:
    // The field a failed check puts the focus on.
    enum class Field { None, Name, FirstName, EntryDate, Number };

    explicit TNeuerMitarbeiter(TData& data);

    // As typed; the checks and the creation trim the texts.
    QString name;
    QString firstName;
    QDate entryDate;
    QString number;

    // Runs the checks in their order and tells the clerk about the first that fails (an
    // empty first name is a question: "Ja" lets it pass). Returns the field that gets the
    // focus, Field::None when the employee may be created. A failing read is reported by
    // the SQL operations and keeps the dialog open on the name.
    Field Check();

    // Inserts the employee (MA_AUSGESCHIE 0, MA_SEX 'M'), an address with an empty name, the
    // vacation row of today's year with all numbers 0 and an empty badge valid from today
    // at all four terminal groups, as one transaction. Returns the new MA_ID; 0 when a
    // statement failed: it is reported, the clerk is told that nothing was stored, and
    // nothing is.
    int Create(const QDate& today = QDate::currentDate());

    // The personnel number as an integer; 0 when the text is no positive whole number.
    int personnelNumber() const;

private:
    bool numberIsInteger() const;
    bool askWithoutFirstName();
    // The "Name,Vorname" of an active employee with the number; empty when there is none.
    QString activeHolderOfNumber(bool& readOk);
    bool nameExists(bool& readOk);
    bool insertRows(int firstKey, const QDate& today);

    TData& m_data;
};
