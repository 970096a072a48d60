#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// One chain of a terminal on disk. The file holds a header and fixed-size records in the
// order they were appended, each with an id that grows with every append and is never
// given twice (not even after its record was removed), so ids ascend through the file.
// A missing file is an empty chain.
//
// Appending writes one whole record at the end and marking writes one status byte in place;
// removing rewrites the file through QSaveFile. A record cut short by a crash at the end
// of the file is a record like the others, flagged cutShort, with what was written of it
// (zeros for the rest): it is counted, read, marked and released, and the next append
// first writes it out whole, so that it is never lost without a word nor taken for a
// whole record. The caller holds the terminal's lock around every call.
//
// Every call returns cpt::Ok or cpt::FileError (the file could not be read or written, or
// is no chain file: it is then left untouched).
class CptChainFile
{
public:
    struct Record
    {
        quint32 id = 0;
        quint8 status = 0;
        quint8 kind = 0;
        QByteArray text;
        bool cutShort = false;   // its appending was cut short: kind and text may be incomplete
    };

    explicit CptChainFile(const QString& path) : m_path(path) {}

    int Count(int& count) const;
    // The first record whose id is greater than afterId (0: the first record); found tells.
    int Next(quint32 afterId, Record& record, bool& found) const;
    int ReadAll(QList<Record>& records) const;
    // Sets the status of the record with that id; found is false when it is gone.
    int SetStatus(quint32 id, quint8 status, bool& found);
    // Appends a record with status 0; text of at most 16 bytes.
    int Append(quint8 kind, const QByteArray& text);
    // Removes every record with that status.
    int Release(quint8 status);

private:
    QString m_path;
};
