/*
 * Report templates are kept as XML blobs in table DRUCK under their report number and are read,
 * written and merged from here. Loading parses into a temporary template and hands it over once it
 * proves readable, so a caller gets a whole template or an empty one. UpdateReports builds on the
 * rest: it reads a file, compares its TRepVer with that of the stored row and lets replaceTemplate
 * write it through SaveReport. Saving does not commit; the update run commits once at its end.
 * SetReportVariables, GetReportValue and PeriodText stand apart and prepare values for a report.
 */
#include "reports/store/reportstore.h"

#include "database/data.h"
#include "database/fbstatement.h"
#include "database/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <exception>

namespace reports {

namespace {

const QString kTable = QStringLiteral("DRUCK");
const QString kSelect = QStringLiteral("Select DATEN, BEZEICH FROM DRUCK WHERE DR_ID=?");
const QString kWriteBlob = QStringLiteral("UPDATE DRUCK SET DATEN=? WHERE DR_ID=?");

// Text that is not a whole number counts as 0, so an empty part and "0" compare as equal.
quint16 versionNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? static_cast<quint16>(value) : quint16(0);
}

// Replacing a template: load the stored one, load the file into it, store it again.
bool replaceTemplate(TData& data, int number, const QString& path)
{
    ReportTemplate report;
    // The result is not needed, because LoadReportFile empties the template again before it reads.
    // A file that cannot be read ends the replacement before anything is written.
    LoadReport(data, number, report);
    if (!LoadReportFile(path, report))
        return false;
    // With `modified` true the save question would appear for the file. The row exists by now, so
    // SaveReport rewrites DATEN and leaves BEZEICH as it is.
    return SaveReport(data, number, report, false);
}

void renameProcessed(const QString& path)
{
    // The path must end in a four-character extension: "12.Liste.fr3" becomes "12.Liste.~fr3",
    // which the "*.fr3" filter of the next run does not match.
    const QString target = path.left(path.size() - 4) + QStringLiteral(".~fr3");
    // QFile::rename does not overwrite, so a leftover from an earlier run has to go first.
    if (QFile::exists(target))
        QFile::remove(target);
    QFile::rename(path, target);
}

} // namespace

bool LoadReport(TData& data, int number, ReportTemplate& report, QString* title)
{
    report = ReportTemplate();
    if (title)
        title->clear();
    TSqlAccess& sql = data.Sql;
    if (sql.IBSelect(kSelect, {number}) == 0)
        return false;
    TQuery& query = sql.Query();
    query.First();
    // Blob and title are taken out before the select is closed. The title is filled even if the
    // blob then proves unreadable, and UpdateReports still compares it in that case.
    const QByteArray blob = query.FieldByName(QStringLiteral("DATEN")).toByteArray();
    if (title)
        *title = query.FieldByName(QStringLiteral("BEZEICH")).toString();
    sql.IBCloseSelect();
    ReportTemplate loaded = ReportTemplate::fromXml(blob);
    if (loaded.isBroken())
        return false;
    report = std::move(loaded);
    return true;
}

bool SaveReport(TData& data, int number, const ReportTemplate& report, bool modified)
{
    const QString name = report.options.name;
    // Declining returns false just as a failed write does, so a caller cannot tell the two apart.
    if (modified
        && messages().confirm(QStringLiteral("Änderung speichern für \"%1\"?").arg(name), MsgButton::Yes | MsgButton::No,
                              MsgButton::No)
               != MsgButton::Yes)
        return false;
    TSqlAccess& sql = data.Sql;
    const QVariantList where{QStringLiteral("DR_ID="), number};
    // LastOk separates a missing row from a failed count. The insert has to come before the blob
    // is written, since an UPDATE without a matching row changes nothing.
    if (sql.Ibcount(kTable, where) == 0) {
        if (!sql.LastOk())
            return false;
        sql.IBInsert(kTable, {QStringLiteral("DR_ID"), number, QStringLiteral("BEZEICH"), name.left(32)});
        if (!sql.LastOk())
            return false;
    }
    try {
        data.TrDef.ensureStarted();
        db::execSql(data.TrDef, kWriteBlob, {report.toXml(), number});
        return true;
    } catch (const std::exception&) {
        messages().error(QStringLiteral("Fehler bei SQL Befehl Update\n") + kWriteBlob);
        // The rollback ends the shared transaction, so pending work of the caller on it is dropped
        // as well.
        data.TrDef.rollback();
        return false;
    }
}

void SetReportVariables(ReportData& report, const QString& category, const ValuePairs& pairs)
{
    // The leading blank keeps the category entry apart from the variables, whose names are
    // trimmed: category "Liste" is entered as " Liste", a pair named "Liste" as "Liste".
    report.setVariable(category, QLatin1Char(' ') + category, QString());
    for (const auto& [name, value] : pairs) {
        const QString text = value.toString();
        report.setVariable(category, name.trimmed(),
                           text.isEmpty() ? QString() : QLatin1Char('\'') + text + QLatin1Char('\''));
    }
}

bool GetReportValue(const QString& name, const ValuePairs& pairs, QVariant& value)
{
    for (const auto& [key, v] : pairs) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // This has to come before the type switch: a null QVariant keeps its type, so a null
        // integer would otherwise come out as 0.
        if (!v.isValid() || v.isNull()) {
            value = QStringLiteral("NULL");
            return true;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
            value = v.toLongLong();
            break;
        case QMetaType::Bool:
            value = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case QMetaType::QChar:
            value = QString(v.toChar());
            break;
        case QMetaType::Double: case QMetaType::Float: {
            QLocale locale;
            // The group separators must be gone before the comma is replaced. In a German locale
            // 1234.5 would read "1.234,5" and end as "1.234.5"; without them it is "1234,5" and
            // then "1234.5".
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            QString text = locale.toString(v.toDouble(), 'g', 15);
            const qsizetype comma = text.indexOf(QLatin1Char(','));
            if (comma >= 0)
                text[comma] = QLatin1Char('.');
            value = text;
            break;
        }
        case QMetaType::QString:
            value = v.toString();
            break;
        // Other types, such as dates, are passed on unconverted.
        default:
            value = v;
            break;
        }
        return true;
    }
    return false;
}

QString PeriodText(const QDate& from, const QDate& to)
{
    // The fixed locale keeps the month names German whatever the system is set to.
    const QLocale german(QLocale::German, QLocale::Germany);
    if (from.year() == to.year() && from.month() == 1 && from.day() == 1 && to.month() == 12 && to.day() == 31)
        return QStringLiteral("Jahr ") + QString::number(from.year());
    // daysInMonth takes leap years into account: 1 to 28 February is a whole month in 2026, but in
    // 2028 it is printed as two days.
    if (from.year() == to.year() && from.month() == to.month() && from.day() == 1 && to.day() == to.daysInMonth())
        return german.standaloneMonthName(from.month(), QLocale::LongFormat) + QLatin1Char(' ')
               + QString::number(from.year());
    return from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + to.toString(QStringLiteral("dd.MM.yyyy"));
}

bool LoadReportFile(const QString& path, ReportTemplate& report)
{
    report = ReportTemplate();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ReportTemplate loaded = ReportTemplate::fromXml(file.readAll());
    if (loaded.isBroken())
        return false;
    report = std::move(loaded);
    return true;
}

bool ApplyStyleSheet(const QString& path, ReportTemplate& report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The sheet gets a template of its own, so the report keeps its old styles if reading fails.
    // LoadReportFile, in contrast, empties its target first.
    const ReportTemplate sheet = ReportTemplate::fromXml(file.readAll());
    if (sheet.isBroken())
        return false;
    report.styles = sheet.styles;
    return true;
}

TRepVer TRepVer::FromTemplate(const ReportTemplate& report, const QString& file)
{
    const ReportOptions& o = report.options;
    TRepVer v;
    v.file = file;
    v.name = o.name;
    v.author = o.author;
    v.majorText = o.versionMajor;
    v.minorText = o.versionMinor;
    v.releaseText = o.versionRelease;
    v.buildText = o.versionBuild;
    // The texts stay for display, the numbers are what IsNewer compares; that way "10" ranks above
    // "9".
    v.major = versionNumber(o.versionMajor);
    v.minor = versionNumber(o.versionMinor);
    v.release = versionNumber(o.versionRelease);
    v.build = versionNumber(o.versionBuild);
    v.created = o.created;
    v.changed = o.changed;
    return v;
}

QString TRepVer::VersionText() const
{
    // Empty parts keep their dot: "1", "2" and two empty texts give "1.2..".
    return QStringList{majorText.trimmed(), minorText.trimmed(), releaseText.trimmed(), buildText.trimmed()}.join(
        QLatin1Char('.'));
}

bool IsDifferent(const TRepVer& stored, const TRepVer& candidate)
{
    // Version and change time are left out because IsNewer judges them. A difference here makes
    // UpdateReports ask instead of replacing silently.
    return stored.name != candidate.name || stored.author != candidate.author || stored.created != candidate.created
           || stored.file != candidate.file;
}

bool IsNewer(const TRepVer& stored, const TRepVer& candidate)
{
    const quint16 a[] = {stored.major, stored.minor, stored.release, stored.build};
    const quint16 b[] = {candidate.major, candidate.minor, candidate.release, candidate.build};
    for (int i = 0; i < 4; ++i) {
        if (b[i] != a[i])
            return b[i] > a[i];
    }
    return candidate.changed > stored.changed;
}

bool UpdateReports(TData& data, const QString& updateFolder, const UpdateCallbacks& callbacks)
{
    const QDir folder(updateFolder);
    const QStringList files =
        folder.entryList({QStringLiteral("*.fr3")}, QDir::Files | QDir::Hidden, QDir::Name);
    // A missing folder also yields an empty list; the run then ends without a commit and without
    // an error.
    if (files.isEmpty())
        return false;

    const auto log = [&](const QString& line, LogColor color) {
        if (callbacks.log)
            callbacks.log(line, color);
    };
    bool hadErrors = false;
    // An answer for all files holds for the rest of this run and is forgotten afterwards.
    bool allYes = false;
    bool allNo = false;

    for (const QString& fileName : files) {
        const QString path = folder.filePath(fileName);
        // "12.Liste.fr3" gives the base "12.Liste", number 12 and name "Liste". Only the first dot
        // splits, so "12.a.b.fr3" has the name "a.b".
        const QString base = fileName.left(fileName.size() - 4);
        const qsizetype dot = base.indexOf(QLatin1Char('.'));
        bool numberOk = false;
        const int number = dot < 0 ? 0 : base.left(dot).toInt(&numberOk);
        if (dot < 0) {
            log(fileName + QStringLiteral(" - keine ReportNummer"), LogColor::Red);
            hadErrors = true;
        } else if (!numberOk || number <= 0) {
            log(fileName + QStringLiteral(" - falsch ReportNummer"), LogColor::Red);
            hadErrors = true;
        } else {
            const QString name = base.mid(dot + 1);
            ReportTemplate fileReport;
            if (!LoadReportFile(path, fileReport)) {
                // An unreadable file never replaces a stored template.
                log(fileName + QStringLiteral(" - Datei nicht lesbar"), LogColor::Red);
                hadErrors = true;
            } else if (data.Sql.Ibcount(kTable, {QStringLiteral("DR_ID="), number}) == 0) {
                // The row is created here so that BEZEICH comes from the file name. SaveReport
                // would enter the name inside the template instead, and later runs compare BEZEICH
                // with the file name.
                data.Sql.IBInsert(kTable, {QStringLiteral("DR_ID"), number, QStringLiteral("BEZEICH"), name.left(32)});
                if (data.Sql.LastOk() && replaceTemplate(data, number, path))
                    log(fileName + QStringLiteral(" - neu Report einfügt"), LogColor::Green);
                else
                    hadErrors = true;
            } else {
                ReportTemplate stored;
                QString title;
                // An unreadable stored blob leaves `stored` empty, so the file is then compared
                // with a blank name, author and version.
                LoadReport(data, number, stored, &title);
                const TRepVer storedVer = TRepVer::FromTemplate(stored, title);
                const TRepVer fileVer = TRepVer::FromTemplate(fileReport, name);
                bool different = IsDifferent(storedVer, fileVer);
                const bool newer = IsNewer(storedVer, fileVer);
                // A higher version with an earlier change time is contradictory, for example 1.3
                // changed before the stored 1.2, so it goes to the question as well.
                if (!different && newer && fileVer.changed < storedVer.changed)
                    different = true;
                if (different) {
                    bool replace = allYes;
                    // After NeinFuerAlle nothing is asked and `replace` stays false, as allYes is
                    // false then.
                    if (!allYes && !allNo) {
                        const CompareAnswer answer =
                            callbacks.ask ? callbacks.ask(storedVer, fileVer) : CompareAnswer::Nein;
                        allYes = answer == CompareAnswer::JaFuerAlle;
                        allNo = answer == CompareAnswer::NeinFuerAlle;
                        replace = answer == CompareAnswer::Ja || answer == CompareAnswer::JaFuerAlle;
                    }
                    if (!replace)
                        log(fileName + QStringLiteral(" - übergangen!"), LogColor::Red);
                    else if (replaceTemplate(data, number, path))
                        log(fileName + QStringLiteral(" - geändert!"), LogColor::Green);
                    else
                        hadErrors = true;
                } else if (newer) {
                    // Same identity and newer: replaced without a question, even after
                    // NeinFuerAlle.
                    if (replaceTemplate(data, number, path))
                        log(fileName + QStringLiteral(" - geändert!"), LogColor::Green);
                    else
                        hadErrors = true;
                } else {
                    log(fileName + QStringLiteral(" - übergangen!"), LogColor::Gray);
                }
            }
        }
        // The rename follows whatever the outcome was, so skipped and faulty files are not offered
        // again either.
        renameProcessed(path);
    }
    data.CommitWork(true);
    return hadErrors;
}

} // namespace reports
