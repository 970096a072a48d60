#pragma once

#include "database/lookuplists.h"
#include "database/tquery.h"

#include <QAbstractTableModel>
#include <QPair>
#include <functional>

class TData;

// The rows of one table, edited in place like a live result set. A changed cell puts its
// row into edit state: the typed values are held apart from the stored ones until the row
// is posted (submit()) or cancelled (revert()). At most one row is in edit state; editing
// another row posts the pending one first.
//
// Posting writes one parameterised statement, an UPDATE of the changed columns or the INSERT
// of a new row, reads the row back and, when a post hook is set, runs the hook's statements
// after it; all of it is one transaction on the shared transaction TrDef, committed at once.
// What was pending in TrDef before is committed first, so a failing post undoes nothing but
// itself. A failing statement shows the uniform report of the shared SQL operations; the
// row then keeps its typed values and stays in edit state.
//
// Table and column names come from the code that sets the model up, never from input.
class TEditableRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // How a column is shown, edited and stored.
    enum class Kind {
        Text,      // a text of at most the column's declared length
        Integer,   // a whole number; an empty cell stores NULL
        Decimal,   // a number with decimals; an empty cell stores NULL
        Date,      // a QDate shown "dd.MM.yyyy"; an empty cell stores NULL
        Time,      // a QTime shown "HH:mm"; an empty cell stores NULL
        Check,     // a box storing one of two values, such as '1'/'0' or 1/0
        Lookup,    // shows the text of a key/text list and stores the key
        ReadOnly,  // shown, never edited
    };

    // The rows of `table`, identified by `keyField`.
    TEditableRowModel(TData& data, const QString& table, const QString& keyField, QObject* parent = nullptr);

    const QString& table() const { return m_table; }
    const QString& keyField() const { return m_keyField; }

    // The statement that reads the rows; it must deliver the key field. Parameters carry the
    // values from outside, such as the master row's key of a detail grid.
    void setSelect(const QString& statement, const QVariantList& params = {});

    // How a new row gets its key when it is first posted (a key it already holds is kept):
    // TData::NewId (the default), the table's highest key plus 1, or a maker of the caller's
    // whose invalid result refuses the post (the maker has told the clerk why).
    void setKeyFromNewId();
    void setKeyAsHighestPlusOne();
    void setKeyMaker(std::function<QVariant()> maker);

    // Columns of the grid in order; each returns the column's index. The layout is
    // "width,heading,format" like every grid column ("80,Tarif", "110,Stundensatz,CUR").
    int addColumn(const QString& field, const QString& layout, Kind kind = Kind::Text);
    int addLookupColumn(const QString& field, const QString& layout, const QList<LookupEntry>& entries);
    int addCheckColumn(const QString& field, const QString& layout, const QVariant& checked = QStringLiteral("1"),
                       const QVariant& unchecked = QStringLiteral("0"));
    // New entries of a lookup column, for instance after its master data changed.
    void setLookupEntries(int column, const QList<LookupEntry>& entries);

    // A value every new row starts with: a default the clerk may change, or the master
    // row's key in a detail grid. The field need not be shown.
    void setNewRowValue(const QString& field, const QVariant& value);

    // Checks a row before it is posted: the message that refuses it (shown as a warning,
    // the row stays in edit state), or an empty text to go on.
    using Validator = std::function<QString(const TRecord& row, bool isNew)>;
    void setValidator(Validator validator);
    // Further statements of a post, run in its transaction after the row's own statement,
    // through data.Sql without own transaction. Returning false (after telling the clerk
    // why) undoes the whole post; a failing statement of data.Sql does so too.
    using PostHook = std::function<bool(const TRecord& row, bool isNew)>;
    void setPostHook(PostHook hook);

    // Reads the rows anew; a pending edit is dropped, and so are held posts. False after a
    // reported error (the model is then empty). A select without the key field is refused
    // with a message.
    bool open();

    // Held posts, for windows that save several rows and tables at once and whose undo goes
    // back to the last save: a post, insert or delete changes only the model (a new row gets
    // its key when it is posted; the post hook does not run). writeHeld() then writes the
    // difference to the rows as they were read, in the caller's transaction; open() drops it.
    void setHoldPosts(bool hold) { m_holdPosts = hold; }
    bool holdsPosts() const { return m_holdPosts; }
    // Whether posted rows differ from the rows as read, or a row is in edit state.
    bool hasHeldChanges() const;
    // Writes the held deletes, updates and inserts through data.Sql without own transaction
    // or commit; the caller commits and reads the model anew. False at the first failing
    // statement (the shared operations have rolled the transaction back and told the clerk).
    bool writeHeld();

    // Column description for the grid.
    Kind columnKind(int column) const;
    QString fieldOf(int column) const;
    int columnWidth(int column) const;
    // The most characters a text column takes (its declared length); 0 when unknown.
    int maxLength(int column) const;
    QList<LookupEntry> lookupEntries(int column) const;
    // The entry of a lookup column whose key equals value; -1 when none.
    int lookupIndex(int column, const QVariant& value) const;

    // A field of a row as the grid shows it: as typed while the row is in edit state.
    QVariant value(int row, const QString& field) const;
    // The stored key of a row; invalid for a new row before its first post.
    QVariant key(int row) const;
    TRecord record(int row) const;
    // The first row whose field equals value; -1 when none.
    int findRow(const QString& field, const QVariant& value) const;
    // Types a value into any field of the row, shown or not (a colour chosen beside the
    // grid, a status set by a button). False when the field is unknown or the pending edit
    // of another row could not be posted.
    bool setValue(int row, const QString& field, const QVariant& value);

    bool isEditing() const { return m_editRow >= 0; }
    // The row in edit state; -1 when none.
    int editRow() const { return m_editRow; }
    bool isNewRow(int row) const { return row == m_editRow && m_editIsNew; }

    // Posts the row in edit state (true when there is none). False when the validator
    // refused it or a statement failed: the row keeps its typed values and stays in edit.
    bool post();
    // Restores the stored values of the row in edit state, or drops it when it is new.
    void cancel();
    // A new row with the new-row values at `position` (at the end when out of range), in
    // edit state. Returns its row, or -1 when the pending row could not be posted.
    int insertNewRow(int position = -1);
    // Deletes a row with one statement in its own transaction (the caller has asked
    // first); a new row is just dropped. False when the delete or the post of another
    // pending row failed.
    bool deleteRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edit role for every editable kind, check-state role for check columns. False for a
    // read-only column, a value of the wrong kind or a text longer than the column holds.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // One row at a time: insertNewRow and deleteRow.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // The item views' names for post and cancel.
    bool submit() override { return post(); }
    void revert() override { cancel(); }

signals:
    // After a row was posted and committed; windows refresh their lookup lists here.
    void rowPosted(const QVariant& key, bool inserted);
    void rowDeleted(const QVariant& key);
    void editingChanged(bool editing);

private:
    enum class KeySource { NewId, HighestPlusOne, Maker };
    struct Column
    {
        QString field;
        QString heading;
        int width = 0;
        QString format;
        Kind kind = Kind::Text;
        int length = 0;
        QList<LookupEntry> entries;
        QVariant checked;
        QVariant unchecked;
    };

    int addConfiguredColumn(Column column);
    int fieldIndex(const QString& field) const;
    int keyIndex() const { return fieldIndex(m_keyField); }
    QVariant valueAt(int row, int field) const;
    static QString displayText(const Column& column, const QVariant& value);
    static bool toStored(const Column& column, const QVariant& value, int role, QVariant& stored);

    bool readRows();
    bool readTableFields();
    void readColumnLengths();

    bool storeTyped(int row, int field, const QVariant& value);
    bool beginEdit(int row);
    void endEdit();
    void emitRowChanged(int row);

    QVariantList changedColumnValues() const;
    QVariantList insertColumnValues() const;
    QVariantList changedValues(const QVariantList& before, const QVariantList& after) const;
    QVariantList insertValues(const QVariantList& row) const;
    bool holdEdit();
    QVariantList keyCondition(const QVariant& key) const;
    bool writeEdit();
    bool drawNewKey();
    bool writeRowStatement();
    bool readBackEditRow();
    bool runPostHook();
    bool inOneTransaction(const std::function<bool()>& statements);
    bool commitShared();

    TData& m_data;
    QString m_table;
    QString m_keyField;
    QString m_select;
    QVariantList m_params;
    KeySource m_keySource = KeySource::NewId;
    std::function<QVariant()> m_keyMaker;
    QList<Column> m_columns;
    QList<QPair<QString, QVariant>> m_newRowValues;
    Validator m_validator;
    PostHook m_postHook;

    QStringList m_fields;       // the select's fields, then shown or new-row fields it lacks
    QStringList m_tableFields;  // those of m_fields that are columns of the table
    QList<QVariantList> m_rows; // stored values; a new row holds its starting values
    int m_editRow = -1;
    bool m_editIsNew = false;
    QVariantList m_typed;       // the values of the row in edit state
    QVariantList m_readBack;    // the edit row as the database holds it after its statement
    bool m_holdPosts = false;
    QList<QVariantList> m_asRead; // the rows as the last open() read them, for held posts
};
