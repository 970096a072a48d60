/*
 * Collects rejected records as text lines in memory and merges them into the file on request. Add
 * only buffers; Write reads the whole file, drops the lines whose record is already there and
 * replaces the file with old and new content together. The buffer is emptied only when Write
 * succeeds, so a failed Write can be repeated.
 */
#include "terminal/cptrejectfile.h"

#include "database/savefile.h"
#include "terminal/cpt.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

QString TCptRejectFile::DefaultPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("CptAbgewiesen.txt"));
}

QString TCptRejectFile::RecordHex(const CptRecord& record)
{
    // The kind byte goes first: kind 0x10 with the text "PL" gives "10504C".
    const QByteArray raw = QByteArray(1, static_cast<char>(record.Kind())) + record.Text();
    return QString::fromLatin1(raw.toHex().toUpper());
}

void TCptRejectFile::Add(const QDateTime& imported, int system, int node, const CptRecord& record, const QString& reason)
{
    m_lines << QStringLiteral("%1;%2-%3;%4;%5")
                   .arg(imported.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                   .arg(system)
                   .arg(node)
                   .arg(RecordHex(record), reason);
}

namespace {

// What tells one record from another in a line: its terminal and its hexadecimal text.
QString recordOf(const QString& line)
{
    // Import time and reason stay out, as they may differ when the same record is read again:
    // "<time>;1-3;10504C;<reason>" gives "1-3;10504C".
    return line.section(QLatin1Char(';'), 1, 2);
}

} // namespace

bool TCptRejectFile::Write(QString* error)
{
    if (m_lines.isEmpty())
        return true;
    QByteArray content;
    QFile existing(m_path);
    if (existing.exists()) {
        // Going on without the old content would replace the file with the new lines alone.
        if (!existing.open(QIODevice::ReadOnly)) {
            *error = existing.errorString();
            return false;
        }
        content = existing.readAll();
        // Without this the first new line would run on from an unfinished last line.
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += '\n';
    }
    QSet<QString> kept;
    for (const QString& line : QString::fromUtf8(content).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        kept.insert(recordOf(line));
    QStringList added;
    for (const QString& line : std::as_const(m_lines))
        if (!kept.contains(recordOf(line))) {
            // Also catches a record that was added twice since the last Write.
            kept.insert(recordOf(line));
            added << line;
        }
    if (added.isEmpty()) {
        m_lines.clear();
        return true;
    }
    content += (added.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    QSaveFile file(m_path);
    if (!OpenSaveFile(file) || file.write(content) != content.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    m_lines.clear();
    return true;
}
