#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TData;

// One group as its dialog edits it, inside the shared transaction: a new group is inserted
// before the dialog shows, members move in and out, "Übernehmen" saves and commits,
// "Abbrechen" rolls everything back.
class TGruppenDaten
{
public:
    // The field a refused save puts the focus on.
    enum class Field { None, Number, ShortName };

    struct Values
    {
        QString number;     // ABT_NR as typed
        QString name;       // GRP_BEZ
        QString shortName;  // GRP_KURZ
    };

    // An employee of the member lists, shown "MA_NAME, MA_VNAME".
    struct Person
    {
        int id = 0;
        QString name;
    };

    explicit TGruppenDaten(TData& data);

    // Creates a group: draws a key, commits and restarts the shared transaction, and inserts
    // the group with the highest number plus 1, the short name "G" and the name "Gruppe "
    // followed by that number, uncommitted. Returns the key, 0 after a reported error.
    int Create();
    // Reads the group's values. False when it cannot be read or does not exist (told).
    bool Load(int key);

    int key() const { return m_key; }
    const Values& values() const { return m_values; }

    // The checks of "Übernehmen" in their order; the message is shown as an error and the
    // field gets the focus. Field::None when the values may be saved.
    Field Check(const Values& values, QString* message = nullptr);
    // Checks, stores the values and commits (with the member moves). False when a check
    // refused (its field in *focus) or a statement failed; the dialog stays open then.
    bool Save(const Values& values, Field* focus = nullptr);
    // Rolls back: a new group and every member move disappear.
    void Cancel();

    // Every employee who is active or leaves today or later, members (MA_GRPNR = the group)
    // and the others, each sorted by name.
    bool ReadPeople(QList<Person>& members, QList<Person>& others, const QDate& today = QDate::currentDate());
    // Sets MA_GRPNR of the employees to the group (join) or to NULL (leave), uncommitted.
    bool Join(const QList<int>& employeeIds);
    bool Leave(const QList<int>& employeeIds);

private:
    bool setGroupOf(const QList<int>& employeeIds, const QVariant& group);

    TData& m_data;
    int m_key = 0;
    Values m_values;
};
