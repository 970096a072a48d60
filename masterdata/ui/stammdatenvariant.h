#pragma once

#include "database/tquery.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;
class TData;
class TUserData;

// What the operations of a variant work with.
struct TStammdatenContext
{
    TData& data;
    TUserData& currentUser;
    QWidget* window;
};

// One table served by the master-table window, told as data: the window does the rest.
struct TStammdatenVariant
{
    QChar code;
    QString caption;
    QString table;
    QString keyField;
    QString listSql;
    // Shown columns in order: field and "width,heading[,format]".
    QList<QPair<QString, QString>> columns;
    // The area whose insert, change and delete rights switch the window's buttons.
    int rightsArea = 0;
    QString helpTopic;
    // Creates a row without a dialog (the list then selects it); returns its key, 0 on failure.
    // Without it, "new" opens the detail dialog with key 0.
    std::function<int(TStammdatenContext&)> newRow;
    // The detail dialog: key 0 creates a row. Returns the key worked on, 0 when a new row was
    // abandoned. Runs inside the shared transaction; the window commits afterwards.
    std::function<int(TStammdatenContext&, int key)> editRow;
    // The start of the delete question for a row ("Soll der Benutzer Anna").
    std::function<QString(const TRecord& row)> deleteText;
    // Deletes a row with what belongs to it, committed; without it the row alone is deleted.
    // False after a reported error.
    std::function<bool(TStammdatenContext&, int key)> deleteRow;
    // Optional check before the delete question; false (after its own message) stops it.
    std::function<bool(TStammdatenContext&, int key)> mayDelete;
    // Optional extra tool button and what it does with the selected key.
    QString extraCaption;
    std::function<void(TStammdatenContext&, int key)> extraAction;
};

// The variant of a table code; nullptr for an unknown code.
const TStammdatenVariant* FindStammdatenVariant(QChar code);

// Adds a variant served by another part of the program (the users of the shell); a variant
// with the same code is replaced.
void RegisterStammdatenVariant(const TStammdatenVariant& variant);
