#pragma once

#include <QList>
#include <QString>

class TData;

// Deleting an employee with every row that refers to him, in one transaction.
class TMitarbeiterLoeschung
{
public:
    // A column that holds an employee's MA_ID.
    struct Reference
    {
        QString table;
        QString column;
    };
    // Every such column but MITARBEITER.MA_ID, in the order they are emptied. The schema
    // enforces none of these references except that of the monthly sums (deleted with the
    // employee row anyway), so this list is what keeps the database free of orphans.
    static const QList<Reference>& References();

    explicit TMitarbeiterLoeschung(TData& data);

    // Whether ZEITBU holds any booking of the employee. A failing count is reported and
    // answers true, so that nothing is deleted on a guess.
    bool HasBookings(int employeeId);

    // Deletes the rows of every reference and then the employee row, as one transaction.
    // False when a statement failed: it is reported and nothing is deleted.
    bool Delete(int employeeId);

private:
    TData& m_data;
};
