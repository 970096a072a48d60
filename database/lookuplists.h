#pragma once

#include <QChar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class TSqlAccess;

// One entry of a lookup list: the text a combo box shows and the value it stores.
struct LookupEntry
{
    QString text;
    QVariant value;
};

// An active employee with the badge valid now.
struct ActiveEmployee
{
    int id = 0;
    QString name;      // "Name, Vorname"
    int number = 0;    // personnel number MA_NR
    QString badge;     // upper case; empty when none is valid
};

// The lookup lists of the combo boxes, loaded after every connect and whenever master data
// changed. List codes: "Z" accounts, "G" groups, "K" cost centres, "T" tariffs, "L" wage
// types by name, "O" wage types by id, "F" holidays of the year, "J" their date texts,
// "M" week model names, "A" active employees.
class TLookupLists
{
public:
    // Reads every list through the shared query. Errors are reported by the SQL operations;
    // the list concerned stays empty.
    void Load(TSqlAccess& sql, const QDate& today = QDate::currentDate());

    // The list's entries; with withEmpty an empty first entry (stored value invalid).
    QList<LookupEntry> Strings(QChar code, bool withEmpty) const;
    // The entries for a data-bound combo box; with withEmpty an empty first entry with the
    // stored value "0".
    QList<LookupEntry> ComboItems(QChar code, bool withEmpty) const;

    const QList<ActiveEmployee>& ActiveEmployees() const { return m_employees; }
    // "Name, Vorname" of an active employee, or "Ausweisnr. falsch".
    QString EmployeeName(int employeeId) const;
    // The employee's currently valid badge, or empty.
    QString EmployeeBadge(int employeeId) const;

private:
    void loadList(TSqlAccess& sql, QChar code, const QString& statement, int textField, int valueField);
    void loadHolidays(TSqlAccess& sql, int year);
    void loadEmployees(TSqlAccess& sql, const QDate& today);

    QHash<QChar, QList<LookupEntry>> m_lists;
    QList<ActiveEmployee> m_employees;
};
