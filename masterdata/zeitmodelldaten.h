#pragma once

#include "database/editablerowmodel.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class TData;

// One week model as the time-model editor edits it: the WOCHENMOD row, its day models
// (TAGESMODELL, every shift) and which employees are evaluated by it (MA_WMOD holds the
// model's name). Every change stays here until Save writes all of it as one transaction;
// Undo goes back to the last save. A rename takes the employees of the old name along.
class TZeitmodellDaten : public QObject
{
    Q_OBJECT
public:
    enum class ShiftResult { Added, NotAboveZero, Exists };
    enum class CopyResult { Copied, FirstDay, NoPreviousDay };

    struct Employee
    {
        int id = 0;
        QString name;  // "MA_NAME, MA_VNAME"
        bool assigned = false;
    };

    explicit TZeitmodellDaten(TData& data, QObject* parent = nullptr);

    // Reads the model; a model without any day row first gets the seven days of shift 1,
    // committed at once. False after a reported error or when the model no longer exists.
    bool Load(int modelId, const QDate& today = QDate::currentDate());
    int modelId() const { return m_modelId; }
    // The name as stored, which the employees refer to.
    const QString& storedName() const { return m_storedName; }

    TEditableRowModel& week() { return m_week; }
    TEditableRowModel& days() { return m_days; }
    QVariant weekValue(const QString& field) const;
    bool setWeekValue(const QString& field, const QVariant& value);

    // The shift numbers of the day rows, ascending.
    QList<int> Shifts() const;
    int HighestShift() const;
    // The rows of days() that belong to a shift, Monday first.
    QList<int> DayRows(int shift) const;
    // The row of a shift's weekday (1 = Monday), -1 when there is none.
    int DayRow(int shift, int weekday) const;

    // Seven day rows for a new shift number.
    ShiftResult AddShift(int shift);
    // Removes every day row of a shift (never shift 1) and saves the model at once, as a
    // shift deletion cannot be undone. False when refused or the save failed.
    bool DeleteShift(int shift);
    // Copies every value of the previous weekday of the same shift into a day row; keys,
    // model, shift and weekday stay.
    CopyResult CopyPreviousDay(int dayRow);

    const QList<Employee>& Employees() const { return m_employees; }
    // Moves employees to the model (toModel) or off it.
    void Assign(const QList<int>& employeeIds, bool toModel);

    // Whether anything differs from the last save.
    bool IsModified() const;
    // Checks and writes the week row, the day rows and the assignments in one transaction,
    // then reads the model again. False when a check refused (the clerk was told, *nameField
    // is set when the name is at fault) or a statement failed: the changes stay pending.
    bool Save(bool* nameField = nullptr);
    // Drops every change since the last save.
    bool Undo();

private:
    bool ensureFirstShift();
    bool readEmployees();
    QString renameRefusal(const QString& newName);
    bool writeRename(const QString& newName);
    bool writeAssignments(const QString& name);
    void insertDay(int shift, int weekday);

    TData& m_data;
    int m_modelId = 0;
    QString m_storedName;
    QDate m_today;
    TEditableRowModel m_week;
    TEditableRowModel m_days;
    QList<Employee> m_employees;
    QMap<int, bool> m_assignments;  // employee -> to the model, as moved since the last save
};
