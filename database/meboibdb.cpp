/*
 * Runs a script file one line at a time inside this connection's own transaction, showing progress
 * and reporting failures through the installed messages. The file is read and split completely
 * before the transaction is touched, so an unreadable file leaves the database alone. Each
 * %COMMIT% line makes the work before it permanent and opens a new transaction for the lines after
 * it.
 */
#include "database/meboibdb.h"

#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/messages.h"
#include "database/progress.h"

#include <QFile>
#include <QStringDecoder>

TMeboIbDb::TMeboIbDb() : m_transaction(*this, db::Isolation::ReadCommittedNoWait) {}

namespace {

// Script files come from editors of either encoding: UTF-8 when valid, else Latin-1.
QStringList readLines(QFile& file)
{
    const QByteArray bytes = file.readAll();
    // Stateless makes an incomplete sequence at the end of the bytes count as an error, so such a
    // file also falls back to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // hasError() means something only now: decode() converts lazily, and storing the result in a
    // QString is what runs it.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves one empty piece after the split: "a\nb\n" gives "a", "b", "". Only
    // that one is dropped, and an empty file gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool TMeboIbDb::ExecuteScriptFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().error(QStringLiteral("Die Datei %1 kann nicht gelesen werden:\r\n%2").arg(fileName, file.errorString()));
        return false;
    }
    const QStringList lines = readLines(file);
    auto progress = createProgress();
    progress->setCaption(QStringLiteral("Skriptdatei ausführen ..."));
    progress->setLabel(QString());
    progress->setMaximum(lines.size());

    // Declared outside the try block so that the handler can still show the line that failed.
    QString current;
    try {
        m_transaction.ensureStarted();
        db::FbStatement statement(m_transaction);
        const int n = static_cast<int>(lines.size());
        for (int i = 1; i <= n; ++i) {
            progress->setLabel(QStringLiteral("Bearbeite Anweisung %1 von %2").arg(i).arg(n));
            progress->setPosition(i);
            current = lines[i - 1];
            if (current.trimmed().isEmpty())
                continue;
            if (current.trimmed().toUpper() == QStringLiteral("%COMMIT%")) {
                m_transaction.commit();
                // The commit ended the transaction, so the next statement needs a fresh one.
                m_transaction.start();
                continue;
            }
            statement.prepare(current);
            statement.execute();
            statement.close();
        }
        m_transaction.commit();
        return true;
    } catch (const db::DbError& e) {
        m_transaction.rollback();
        messages().error(current + QStringLiteral("\r") + e.message());
        return false;
    }
}
