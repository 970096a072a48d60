#pragma once

#include <QDateTime>
#include <QStringList>

struct CptRecord;

// The file that keeps the booking records an import rejected (unknown employee, invalid
// date, cut short), so that nothing a terminal recorded is lost when its chain is released:
// one line a record, "<time of import>;<system>-<node>;<kind and text in hex>;<reason>",
// appended to what the file held before. A record is kept once: a run that stopped after
// writing the file and before releasing the chain reads the same records again, and they
// are not added a second time.
class TCptRejectFile
{
public:
    explicit TCptRejectFile(const QString& path) : m_path(path) {}

    // "<program folder>/CptAbgewiesen.txt"
    static QString DefaultPath(const QString& programFolder);
    // The kind byte and the text of a record in upper-case hexadecimal.
    static QString RecordHex(const CptRecord& record);

    QString Path() const { return m_path; }
    void Add(const QDateTime& imported, int system, int node, const CptRecord& record, const QString& reason);
    // The records added since the last Write.
    int Count() const { return static_cast<int>(m_lines.size()); }

    // Appends the lines added whose record (terminal and hexadecimal text) the file does not
    // hold yet, through a write-then-rename, so the file is never left half written. False,
    // with the reason in *error, when it cannot be read or written; the file is then as it was.
    bool Write(QString* error);

private:
    QString m_path;
    QStringList m_lines;
};
