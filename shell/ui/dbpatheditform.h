#pragma once

#include "database/data.h"
#include "widgets/basedialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The database dialog: the path of the database, local or on a server reached by a
// network protocol, with a test of the connection.
class TDBPathEditForm : public TBaseDialog
{
    Q_OBJECT
public:
    TDBPathEditForm(TData& data, const QString& caption, QWidget* parent = nullptr);

    // Fills the fields from a path ("host:path" and "host/port:path" are on a server).
    void setPath(const QString& path);
    // The path the fields describe.
    QString path() const;

    QLineEdit* databaseName() const { return m_database; }
    QLineEdit* serverName() const { return m_server; }
    QComboBox* protocol() const { return m_protocol; }
    QRadioButton* local() const { return m_local; }
    QRadioButton* external() const { return m_external; }
    QPushButton* testButton() const { return m_test; }

    // Connects to the chosen database once and reports the result.
    void testConnection();

protected:
    bool validate() override;

private:
    void updateEnabled();
    void browse();

    TData& m_data;
    QLineEdit* m_database;
    QPushButton* m_browse;
    QRadioButton* m_local;
    QRadioButton* m_external;
    QLineEdit* m_server;
    QComboBox* m_protocol;
    QPushButton* m_test;
};

// The dialog as the data module's connect loop shows it.
class TDatabasePathDialog : public IDatabaseDialog
{
public:
    TDatabasePathDialog(TData& data, QWidget* parent) : m_data(data), m_parent(parent) {}
    bool EditDatabasePath(const QString& caption, QString& path) override;

private:
    TData& m_data;
    QWidget* m_parent;
};
