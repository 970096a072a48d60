#include "terminal/cptrejectfile.h"

#include "database/savefile.h"
#include "terminal/cpt.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString TCptRejectFile::DefaultPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("CptAbgewiesen.txt"));
}

void TCptRejectFile::Add(const QDateTime& imported, int system, int node, const CptRecord& record, const QString& reason)
{
    const QByteArray raw = QByteArray(1, static_cast<char>(record.Kind())) + record.Text();
    m_lines << QStringLiteral("%1;%2-%3;%4;%5")
                   .arg(imported.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                   .arg(system)
                   .arg(node)
                   .arg(QString::fromLatin1(raw.toHex().toUpper()), reason);
}

bool TCptRejectFile::Write(QString* error)
{
    if (m_lines.isEmpty())
        return true;
    QByteArray content;
    QFile existing(m_path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            *error = existing.errorString();
            return false;
        }
        content = existing.readAll();
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += '\n';
    }
    content += (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    QSaveFile file(m_path);
    if (!OpenSaveFile(file) || file.write(content) != content.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    m_lines.clear();
    return true;
}
