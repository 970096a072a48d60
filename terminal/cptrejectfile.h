#pragma once

#include <QDateTime>
#include <QStringList>

struct CptRecord;

// The file that keeps the booking records an import rejected (unknown employee, invalid
// date), so that nothing a terminal recorded is lost when its chain is released: one line a
// record, "<time of import>;<system>-<node>;<kind and text in hex>;<reason>", appended to
// what the file held before.
class TCptRejectFile
{
public:
    explicit TCptRejectFile(const QString& path) : m_path(path) {}

    // "<program folder>/CptAbgewiesen.txt"
    static QString DefaultPath(const QString& programFolder);

    QString Path() const { return m_path; }
    void Add(const QDateTime& imported, int system, int node, const CptRecord& record, const QString& reason);
    int Count() const { return static_cast<int>(m_lines.size()); }

    // Appends the lines added through a write-then-rename, so the file is never left half
    // written. False, with the reason in *error, when it cannot be read or written; the
    // file is then as it was.
    bool Write(QString* error);

private:
    QString m_path;
    QStringList m_lines;
};
