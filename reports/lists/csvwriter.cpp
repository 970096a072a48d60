/*
 * Turns a table of cell texts into the bytes of a CSV file and writes them. WriteCsv has CsvText
 * build the whole content before the file is touched; headings and rows go through the same line
 * builder, which quotes cell by cell. CsvCell and CsvHours come before that path: they turn values
 * into texts for the table.
 */
#include "reports/lists/csvwriter.h"

#include "database/savefile.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace reports {

namespace {

QString quoted(const QString& cell)
{
    if (!cell.contains(QLatin1Char(';')) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n'))
        && !cell.contains(QLatin1Char('\r')))
        return cell;
    QString inner = cell;
    // Doubled before the enclosing quotes are added, as those must stay single: say "yes" becomes
    // "say ""yes""".
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString line(const QStringList& cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString& cell : cells)
        out.append(quoted(cell));
    return out.join(QLatin1Char(';')) + QLatin1String("\r\n");
}

} // namespace

QByteArray CsvText(const CsvTable& table)
{
    QString text = line(table.headings);
    for (const QStringList& row : table.rows)
        text += line(row);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString CsvCell(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator);
        return german.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm"));
    default:
        return value.toString();
    }
}

QString CsvHours(qint64 minutes)
{
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    // Each value is rounded on its own: 10 minutes give 0,17, so three such cells add up to 0,51
    // and not 0,50.
    return german.toString(double(minutes) / 60.0, 'f', 2);
}

bool WriteCsv(const QString& path, const CsvTable& table, QString* error)
{
    const QString reason = WriteFileAtomically(path, CsvText(table));
    // An empty reason means success; `error` is then left as it was.
    if (!reason.isEmpty() && error)
        *error = reason;
    return reason.isEmpty();
}

} // namespace reports
