#pragma once

#include "widgets/basedialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TData;
class TDatensicherung;

// The common window of backup and restore: the tab "Auswahl" with the file name and a note,
// the tab "Fehlerprotokoll", and the buttons "&Starten" and "&Abbrechen". "&Starten" runs the
// work; on success the window closes, on failure it shows the log.
class TFormSicherungBase : public TBaseDialog
{
    Q_OBJECT
public:
    QLineEdit* fileNameField() const { return m_fileName; }
    QListWidget* errorList() const { return m_errors; }
    QTabWidget* pages() const { return m_pages; }

protected:
    TFormSicherungBase(const QString& className, TData& data, const QString& caption, const QString& note,
                       QWidget* parent);
    // Runs the work with the name in the field and the log; true closes the window.
    virtual bool run(const QString& fileName, QStringList& log) = 0;
    virtual void browse() = 0;
    bool validate() override;
    void showLog(const QStringList& log);

    TData& m_data;

private:
    void updateStart();
    void setWorking(bool working);

    QTabWidget* m_pages;
    QLineEdit* m_fileName;
    QListWidget* m_errors;
};

// "Datensicherung": saves the database into a backup file.
class TFormBackup : public TFormSicherungBase
{
    Q_OBJECT
public:
    explicit TFormBackup(TData& data, QWidget* parent = nullptr);
    // The proposed name: the folder of the last backup, "Datensicherung", the date, ".bak".
    static QString ProposedName(const QString& lastBackup, const QDate& today);

protected:
    bool run(const QString& fileName, QStringList& log) override;
    void browse() override;
};

// "Datenrücksicherung": replaces the database by the content of a backup file. Refused while
// other users work with the database. Accepted means the database was replaced and is open
// again: the main window then asks for the login again.
class TFormRestore : public TFormSicherungBase
{
    Q_OBJECT
public:
    explicit TFormRestore(TData& data, QWidget* parent = nullptr);
    // The database could not be opened again after a failure (the main window then offers the
    // database dialog).
    bool databaseLost() const { return m_lost; }

protected:
    bool run(const QString& fileName, QStringList& log) override;
    void browse() override;

private:
    bool m_lost = false;
};
