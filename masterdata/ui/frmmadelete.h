#pragma once

#include "widgets/baseform.h"

class QLabel;
class QPushButton;
class TData;

// The window "Mitarbeiter löschen": names the employee and warns that deleting is meant for
// wrong entries only. "Löschen" asks once more and then removes the employee with every row
// that refers to him, bookings included, in one transaction.
class TFrmMaDelete : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmMaDelete(TData& data, QWidget* parent = nullptr);

    // The employee to delete: MA_ID, personnel number as text, "Name, Vorname".
    void SetEmployee(int employeeId, const QString& number, const QString& name);
    // Shows the window modally; true when the employee was deleted.
    static bool Execute(TData& data, int employeeId, const QString& number, const QString& name,
                        QWidget* parent = nullptr);

    // The button "Löschen": the question, then the deletion. The window stays open when the
    // answer is "Nein" or the deletion failed (reported, nothing deleted).
    void DeleteEmployee();
    bool deleted() const { return m_deleted; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void employeeDeleted(int employeeId);

private:
    TData& m_data;
    int m_employeeId = 0;
    QString m_name;
    bool m_deleted = false;
    QLabel* m_nameLabel;
    QLabel* m_numberLabel;
    QPushButton* m_delete;
    QPushButton* m_cancel;
};
