#pragma once

#include "database/tquery.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>

class TData;
class TEditableRowModel;
class TQueryModel;
class TUserData;

// A part of the master-table window below its list, made by a variant.
class TStammdatenPanel : public QWidget
{
public:
    using QWidget::QWidget;
    // The list was opened again: rows may have come, changed or gone.
    virtual void listChanged() = 0;
};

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
    // Optional check before the delete question; false (after its own message) stops it.
    std::function<bool(TStammdatenContext&, int key)> mayDelete;
    // Optional extra tool button and what it does with the selected key.
    QString extraCaption;
    std::function<void(TStammdatenContext&, int key)> extraAction;

    // Optional check of a row before the delete question: the message (shown as a warning)
    // that refuses the delete, such as rows elsewhere that still refer to it; empty to go on.
    std::function<QString(TStammdatenContext&, const TRecord& row)> deleteRefusal;
    // Optional lines below the delete question: what the delete changes besides the row.
    std::function<QString(TStammdatenContext&, const TRecord& row)> deleteNote;
    // Optional delete of the row with what goes with it, as one transaction; false (after
    // its own message) when nothing was deleted. Without it the row is deleted by its key.
    std::function<bool(TStammdatenContext&, const TRecord& row)> deleteKey;

    // A grid variant: the rows are edited in place in an editable grid. Sets the model up
    // (its columns with their kinds and lookups, the values of a new row, the checks before
    // a row is posted); the columns above then only give the order of the list. Without it
    // the list is read-only and rows are edited in the detail dialog.
    std::function<void(TEditableRowModel&, TStammdatenContext&)> setUpGrid;
    // The column of a grid variant whose cell shows and chooses a colour value.
    QString colourField;

    // Optional: the read-only list's own column texts (a box for a 1/0 column).
    std::function<void(TQueryModel&)> setUpList;
    // Optional: a part of the window below the list, told after every opening of the list.
    std::function<TStammdatenPanel*(TStammdatenContext&, QWidget* parent)> panel;
};

// The variant of a table code; nullptr for an unknown code.
const TStammdatenVariant* FindStammdatenVariant(QChar code);

// Adds a variant served by another part of the program (the users of the shell); a variant
// with the same code is replaced.
void RegisterStammdatenVariant(const TStammdatenVariant& variant);
