/*
 * Builds made-up rows and variables for a template, so that it can be laid out without a database.
 * MakeSampleData takes the dataset of the first master band, has ReferencedFields search the
 * template for that dataset's fields, and fills each field of each row through sampleValue. Values
 * depend only on field name and row number, so the same template and row count give the same rows
 * each time.
 */
#include "reports/engine/sampledata.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace reports {

namespace {

// Decodes as UTF-8 because some texts hold umlauts, which a Latin-1 conversion would garble.
QString s(const char* text) { return QString::fromUtf8(text); }

// A plausible value for a field by its name.
QVariant sampleValue(const QString& field, int row)
{
    // Integer division keeps the employee the same for ten rows: rows 20 to 29 are person 2, with
    // number 1002 and name "Müller-2".
    const int person = row / 10;
    if (field == QLatin1String("PERSNR") || field == QLatin1String("MA_NR") || field == QLatin1String("MANR"))
        return 1000 + person;
    if (field == QLatin1String("NAME"))
        return s("Müller-%1").arg(person);
    if (field == QLatin1String("VORNAME"))
        return s("Jörg-%1").arg(person);
    if (field == QLatin1String("STATUS"))
        return row % 2 ? s("anwesend") : s("abwesend");
    if (field == QLatin1String("SOLL"))
        return 480;
    if (field == QLatin1String("GRUPPE"))
        return s("Mitarbeiter: Müller-%1").arg(person);
    if (field == QLatin1String("MAID"))
        return 100 + person;
    if (field == QLatin1String("IST") || field == QLatin1String("MINUTEN") || field == QLatin1String("GESAMT"))
        return 450 + row;
    // Cycles through 0, 60 and 120, so every third row holds a zero.
    if (QStringList{s("NACHT"), s("SAMSTAG"), s("SONNTAG"), s("FEIERTAG"), s("UEBERST"), s("URLAUB"), s("KRANK"),
                    s("DIENSTGANG")}.contains(field))
        return row % 3 * 60;
    // Negative up to row 29, zero at row 30 and positive after it, so longer samples show both
    // signs.
    if (field == QLatin1String("GLEIT"))
        return row - 30;
    if (field == QLatin1String("SUMME"))
        return 480 + row;
    if (field == QLatin1String("PAUSE"))
        return 30;
    if (field == QLatin1String("GLEITZEIT") || field == QLatin1String("SALDO"))
        return row - 30;
    if (field == QLatin1String("LOHNART"))
        return 100 + row % 10;
    // Runs from 1.25 to 10 in steps of 1.25 and starts again every eight rows; row 3 gives 5.
    if (QStringList{s("STUNDEN"), s("TAGE"), s("ANSPRUCH"), s("RESTVORJAHR"), s("GENOMMEN"), s("GEPLANT"),
                    s("REST")}.contains(field))
        return (row % 8 + 1) * 1.25;
    if (QStringList{s("DATUM"), s("EINTRITT"), s("AUSTRITT"), s("VON"), s("BIS"), s("MIKAL_DATE"), s("MA_EINTDAT"),
                    s("MA_GEBDAT")}.contains(field))
        return QDate(2026, 1, 1).addDays(row);
    // One minute later per row: row 5 is 07:05. QTime wraps at midnight without moving the date,
    // which happens from row 1020 on.
    if (field == QLatin1String("KOMMEN") || field == QLatin1String("SEIT"))
        return QDateTime(QDate(2026, 12, 15), QTime(7, 0).addSecs(60 * row));
    if (field == QLatin1String("ANZAHL"))
        return 1;
    if (field == QLatin1String("WERT"))
        return 540 + row;
    if (field == QLatin1String("GRENZE"))
        return 480;
    if (field == QLatin1String("ANWESEND"))
        return row % 2;
    // The complement of ANWESEND, so the two add up to 1 in each row; odd rows count as present,
    // as in STATUS.
    if (field == QLatin1String("ABWESEND"))
        return 1 - row % 2;
    // Any other name becomes readable text with a row number from 1: BEREICH in row 0 gives
    // "Bereich 1".
    return s("%1 %2").arg(field.left(1) + field.mid(1).toLower()).arg(row + 1);
}

} // namespace

QStringList ReferencedFields(const ReportTemplate& report, const QString& dataset)
{
    // Matches a name, a point and a quoted name: Daten."NAME" gives dataset Daten and field NAME.
    // Being static, it is built once.
    static const QRegularExpression reference(QStringLiteral("(\\w+)\\.\"(\\w+)\""));
    QSet<QString> fields;
    auto collect = [&](const QString& text) {
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            if (match.captured(1) == dataset)
                fields.insert(match.captured(2));
        }
    };
    for (const Band& band : report.bands) {
        collect(band.condition);
        for (const TextObject& object : band.objects)
            collect(object.text);
    }
    // The set drops repeated fields but has no fixed order, so sorting is what makes the result
    // repeatable.
    QStringList sorted(fields.begin(), fields.end());
    sorted.sort();
    return sorted;
}

SampleData MakeSampleData(const ReportTemplate& report, int rowCount, const QString& title)
{
    SampleData sample;
    const Band* master = report.firstBand(BandKind::MasterData);
    // Without a master band the name stays empty. No reference can match it, as the pattern needs
    // at least one character, so the rows then have no fields.
    sample.dataset = master ? master->dataset : QString();
    sample.fields = ReferencedFields(report, sample.dataset);
    for (int row = 0; row < rowCount; ++row) {
        ReportData::Row values;
        for (const QString& field : sample.fields)
            values.insert(field, sampleValue(field, row));
        sample.rows.append(values);
    }
    sample.data.setDataset(sample.dataset, sample.rows);
    sample.data.setVariable(s("STANDARD"), s("Titel"), title.isEmpty() ? report.options.name : title);
    sample.data.setVariable(s("STANDARD"), s("Anwender"), s("Anwender Probe"));
    // The period is set under two spellings, so templates using either one find it.
    sample.data.setVariable(s("STANDARD"), s("Zeitraum"), s("Dezember 2026"));
    sample.data.setVariable(s("STANDARD"), s("ZeitRaum"), s("Dezember 2026"));
    sample.data.setVariable(s("STANDARD"), s("ReportUnterTitel"), s("Tallwerk Zeiterfassung"));
    return sample;
}

} // namespace reports
