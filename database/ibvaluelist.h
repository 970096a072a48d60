#pragma once

#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/fbtransaction.h"

#include <QString>
#include <memory>

class TMeboIbDb;

// Raised when a section, key or value does not fit its VALUELIST column. Nothing has been
// changed when it is raised. Text: "Länge für Feld SECTION (64) wurde überschritten".
class TValueListLengthError : public db::DbError
{
public:
    TValueListLengthError(const QString& field, int length);

    const QString& field() const { return m_field; }
    int length() const { return m_length; }

private:
    QString m_field;
    int m_length;
};

// The settings of one database, kept in the table VALUELIST as (SECTION, IDENT, DATA).
// Short-lived: create it on the second connection, read or write, and destroy it, which
// commits. Sections are stored as "TW" + the given section (trimmed, a leading "$"
// dropped) in upper case; keys trimmed and in upper case. Upper case keeps letters whose
// capital is not in ISO 8859-1 (ß, ÿ, µ) as they are. On a database without
// VALUELIST every read returns its default and every write does nothing.
class TIBValueList
{
public:
    // Starts an own read-committed transaction on the open connection and reads the column
    // lengths. Throws db::DbError when the connection cannot start a transaction.
    explicit TIBValueList(TMeboIbDb& database);
    // Commits. A failing commit is reported through messages() and rolled back.
    ~TIBValueList();
    TIBValueList(const TIBValueList&) = delete;
    TIBValueList& operator=(const TIBValueList&) = delete;

    // True when the database has no VALUELIST table (all three column lengths are 0).
    bool PassThrough() const { return m_sectionLength == 0 && m_identLength == 0 && m_dataLength == 0; }

    // Replaces the entry. Throws TValueListLengthError for an over-long section, key or
    // text and db::DbError for a database error; either way the stored entry is unchanged.
    void WriteString(const QString& section, const QString& key, const QString& text);
    // The stored text, or def when there is no entry (or it cannot exist because the
    // section or key is too long). Throws db::DbError for a database error.
    QString ReadString(const QString& section, const QString& key, const QString& def);
    // Stores "-1" for true and "0" for false; throws as WriteString.
    void WriteBool(const QString& section, const QString& key, bool value);
    // "0" is false, any other integer true, "True"/"False" in any case; anything else, or
    // no entry, gives def. Throws as ReadString.
    bool ReadBool(const QString& section, const QString& key, bool def);

    // The stored forms of a section and a key.
    static QString NormalizedSection(const QString& section);
    static QString NormalizedKey(const QString& key);

    // Declared lengths of SECTION, IDENT and DATA in characters (0 when missing).
    int SectionLength() const { return m_sectionLength; }
    int IdentLength() const { return m_identLength; }
    int DataLength() const { return m_dataLength; }

private:
    int columnLength(const QString& column);
    void prepareStatements();
    void checkLength(const QString& field, const QString& text, int length) const;
    void replaceEntry(const QString& section, const QString& key, const QString& text);
    void undoWrite() noexcept;

    db::FbTransaction m_transaction;
    std::unique_ptr<db::FbStatement> m_delete;
    std::unique_ptr<db::FbStatement> m_insert;
    std::unique_ptr<db::FbStatement> m_select;
    int m_sectionLength = 0;
    int m_identLength = 0;
    int m_dataLength = 0;
};
