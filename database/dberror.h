#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace db {

// The one exception type of the database layer. It carries the server's error code
// (element 1 of the status vector, e.g. 335544344 for an I/O error on the database file;
// 0 for errors raised by this layer itself), the formatted server message and, where one
// was running, the statement text.
class DbError : public std::exception
{
public:
    explicit DbError(QString message, long code = 0, bool missingFile = false);

    long code() const { return m_code; }
    const QString& message() const { return m_message; }
    // True only when the server reported that the database file does not exist (as
    // opposed to a file that exists but is locked, foreign or unreadable).
    bool isMissingFile() const { return m_missingFile; }

    const QString& statement() const { return m_statement; }
    void setStatement(const QString& sql) { m_statement = sql; }

    // The statement parameter (0-based) whose value was refused; -1 when the error is not
    // about one parameter.
    int parameter() const { return m_parameter; }
    void setParameter(int index) { m_parameter = index; }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    long m_code = 0;
    bool m_missingFile = false;
    QString m_statement;
    int m_parameter = -1;
    QByteArray m_what;
};

// Server error codes the system reacts to.
constexpr long kIscIoError = 335544344;      // isc_io_error: I/O error on the database file
constexpr long kIscIoOpenError = 335544734;  // isc_io_open_err: the file could not be opened

// What a clerk reads when the database engine fails with this code: what happened and what
// to do, in German. Empty for codes without such a sentence (the engine's text then stands
// alone).
QString ErrorSentence(long code);

// Shows a failure of the database: the German sentence of its code (or `context` when
// there is none) with the engine's text and, where known, the statement as details.
void ShowError(const std::exception& error, const QString& context);

} // namespace db
