#pragma once

#include <QList>
#include <QString>

class TData;

// The rows of other tables that hold the key of a row of a small master table, and what the
// delete of that row does with them. Only two of these references are kept by the schema
// (an employee's group and standard wage type, both emptied by the database); the others are
// kept here, so that no row is left pointing at a key that no longer exists.
class TStammdatenBezuege
{
public:
    // The master tables whose rows other rows refer to.
    // The key of a time account is its number (KNTO_NR), by which the other tables name it;
    // the number 0 means "no account" there and is never referred to.
    enum class Table { Gruppe, Lohnart, Kostenstelle, AnwesenheitsArt, Tarif, Zeitkonto };

    // What happens to a referring row when the master row is deleted.
    enum class OnDelete {
        Refuses,      // history (bookings, components, calendar days): the delete is refused
        Empties,      // the referring column is emptied; by the schema or by Delete itself
        GoesAlong,    // the referring row is deleted with the master row (by the schema)
    };

    struct Reference
    {
        QString table;
        QString column;
        QString label;            // how the messages name the referring rows
        OnDelete onDelete = OnDelete::Refuses;
        bool emptiedHere = false; // Empties without the schema's help: Delete empties it
    };

    struct Found
    {
        Reference reference;
        int count = 0;
    };

    TStammdatenBezuege(TData& data, Table table);

    // The references of a table, in the order they are named.
    static const QList<Reference>& References(Table table);
    // The master table and the column other rows name it by ("GRUPPEN", "GRP_ID").
    static QString MasterTable(Table table);
    static QString KeyColumn(Table table);
    // The table's own key column, which tells its rows apart ("KNTO_ID" for time accounts).
    static QString RowKeyColumn(Table table);

    // The references that hold `key` in at least one row, with their counts. False after a
    // read error (reported by the SQL operations); found is then incomplete.
    bool Find(int key, QList<Found>& found);

    // The message that refuses the delete of the row, named by `subject` ("Die Lohnart 5,
    // Akkord"), when rows that refuse it refer to the key; empty when the delete may go on.
    // A failed read refuses as well: nothing is deleted on a guess.
    QString Refusal(int key, const QString& subject);
    // The lines added below the delete question: the rows whose reference the delete
    // empties or that go along with it; empty when there are none.
    QString Note(int key);

    // The message that refuses to give the row another key (a time account another
    // number) while rows of any kind refer to the key it has; empty when nothing does. A
    // failed read refuses as well.
    QString RenumberRefusal(int key, const QString& subject);

    // Deletes the row as one transaction: the refusing references are counted again (a
    // booking may have arrived meanwhile), the references kept here are emptied, the row is
    // deleted - the row whose RowKeyColumn holds rowKey, or key when rowKey is 0. False
    // when it was refused (the clerk is told why) or a statement failed; nothing is changed
    // then.
    bool Delete(int key, const QString& subject, int rowKey = 0);

private:
    int count(const Reference& reference, int key, bool& ok);
    static QString refusalText(const QString& subject, const QString& why, const QList<Found>& refusing);

    TData& m_data;
    Table m_table;
};
